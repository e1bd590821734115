#!/usr/bin/env bash
# Builds Abonix into build/, writes a sample directory build/users.Zvon beside
# the viewer when there is none, and starts the viewer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
caller=$PWD
cd "$root"

jobs=${ABONIX_JOBS:-$(nproc)}

scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs" --target abonix zvon

# The programs' place in build/ (the top, or their own folders).
find_program() {
  local name=$1 candidate
  for candidate in "build/$name" "build/app/$name" "build/cli/$name"; do
    if [[ -x "$candidate" ]]; then
      echo "$candidate"
      return
    fi
  done
  echo "scripts/run.sh: $name was not built" >&2
  exit 1
}
viewer=$(find_program abonix)
zvon=$(find_program zvon)
sample="$(dirname "$viewer")/users.Zvon"

if [[ ! -f "$sample" ]]; then
  echo "Writing a sample directory of 1,000,000 records to $sample" >&2
  "$zvon" gen -o "$sample"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  # Paths as the caller can type them.
  if [[ "$caller" != "$root" ]]; then
    viewer="$root/$viewer" zvon="$root/$zvon" sample="$root/$sample"
  fi
  # A number that the sample has.
  number=$("$zvon" find "$sample" --phone '12345??' 2>/dev/null | head -n 1 | cut -d, -f1 || true)
  cat <<MESSAGE
There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the viewer cannot open its window.
Search the sample directory from the terminal instead:
  $zvon find $sample --phone ${number:-1234567}
  $zvon find $sample --phone '12345??'
  $zvon find $sample --surname иванов --first иван
  $zvon find $sample --surname ов --mode end --yes | head
or run the viewer on a virtual display:
  xvfb-run -a $viewer
MESSAGE
  exit 0
fi

exec "$viewer"
