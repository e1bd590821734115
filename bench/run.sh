#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), writes a directory of ten
# million records to bench/data/users-10m.Zvon when it is not there yet, and
# runs bench_load and bench_search on it. Another directory file can be given
# instead: bench/run.sh FILE
#
# The benchmark data (docs/benchmarks.md, "Data"):
# - the standard directory, written here when missing:
#     zvon gen --records 10000000 -o bench/data/users-10m.Zvon
#   (219,855 surnames, the commonest 0.5 % of the records);
# - many surnames with a heavy head and a long tail, made by hand and given
#   as FILE:
#     zvon gen --records 10000000 --surnames 240000 -o /tmp/u10m-tails.Zvon
#     bench/run.sh /tmp/u10m-tails.Zvon
#   (238,872 surnames, the commonest 1.6 %, 44 % of them met once).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

jobs=${ABONIX_JOBS:-$(nproc)}
file=${1:-bench/data/users-10m.Zvon}

scripts/setup.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target zvon bench_load bench_search
zvon=build-bench/bin/zvon

if [[ ! -f "$file" ]]; then
  if [[ $# -gt 0 ]]; then
    echo "bench/run.sh: $file does not exist" >&2
    exit 1
  fi
  mkdir -p "$(dirname "$file")"
  echo "Writing $file (10,000,000 records) ..." >&2
  "$zvon" gen --records 10000000 -o "$file"
fi

echo "== $(uname -m), $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2/1048576}' /proc/meminfo)," \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo
build-bench/bin/bench_load "$file"
echo
build-bench/bin/bench_search "$file"
