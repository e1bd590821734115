#!/usr/bin/env bash
# Builds Abonix into build/, writes a sample directory build/bin/users.Zvon beside
# the viewer when there is none, and starts the viewer.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
caller=$PWD
cd "$root"

jobs=${ABONIX_JOBS:-$(nproc)}

scripts/setup.sh
cmake --preset plain >/dev/null
cmake --build --preset plain -j "$jobs" --target abonix zvon

viewer=build/bin/abonix
zvon=build/bin/zvon
sample=build/bin/users.Zvon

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
