#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), writes a directory of ten
# million records to bench/data/users-10m.Zvon when it is not there yet, and
# runs bench_load and bench_search on it. Another directory file can be given
# instead: bench/run.sh FILE
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

jobs=${ABONIX_JOBS:-$(nproc)}
file=${1:-bench/data/users-10m.Zvon}

scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DABONIX_BUILD_VIEWER=OFF -DABONIX_BUILD_TESTS=OFF -DABONIX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "$jobs" --target zvon bench_load bench_search

find_program() {
  local name=$1 candidate
  for candidate in "build-bench/$name" "build-bench/cli/$name" "build-bench/bench/$name"; do
    if [[ -x "$candidate" ]]; then
      echo "$candidate"
      return
    fi
  done
  echo "bench/run.sh: $name was not built" >&2
  exit 1
}
zvon=$(find_program zvon)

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
"$(find_program bench_load)" "$file"
echo
"$(find_program bench_search)" "$file"
