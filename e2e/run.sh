#!/usr/bin/env bash
# End-to-end journeys of the Abonix viewer in a real X session.
#
#   e2e/run.sh BUILD_DIR [JOURNEY...]
#
# Starts Xvfb on a free display with openbox as the window manager, then
# runs each journey (all of them, or those named) against a copy of
# BUILD_DIR/abonix with a directory made by BUILD_DIR's zvon from
# e2e/fixture.csv, fresh settings each time. The viewer is driven only from
# outside, with xdotool, and judged only by what a person sees or gets: the
# window title, message boxes, the clipboard, saved files, the settings
# file. Screenshots of failures (and a few of each run) go to
# BUILD_DIR/e2e-artifacts when ImageMagick's import is installed.
#
# Needs: xvfb, openbox, xdotool, xclip, x11-utils (xprop, xwininfo).
# Environment: ABONIX_E2E_TIMEOUT (seconds for any wait, default 20),
# ABONIX_E2E_KEEP=1 keeps the work folder.
#
# The last line is "N passed, N failed"; the status is non-zero when a
# journey failed or the session could not start.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if (($# < 1)); then
  echo "usage: $0 BUILD_DIR [JOURNEY...]" >&2
  exit 64
fi
build=$(cd "$1" && pwd) || exit 64
shift

ABONIX_BIN=$build/bin/abonix
zvon=$build/bin/zvon
missing=()
[[ -x $ABONIX_BIN ]] || missing+=("the viewer $ABONIX_BIN (build the target abonix)")
[[ -x $zvon ]] || missing+=("the tool $zvon (build the target zvon)")
for tool in Xvfb openbox xdotool xclip xprop xwininfo iconv cmp timeout; do
  command -v "$tool" >/dev/null || missing+=("the command $tool")
done
if ((${#missing[@]} > 0)); then
  printf 'e2e: missing %s\n' "${missing[@]}" >&2
  echo "e2e: Debian packages: xvfb openbox xdotool xclip x11-utils" >&2
  echo "0 passed, 1 failed"
  exit 1
fi

source "$here/lib.sh"
source "$here/journeys.sh"

selected=("$@")
((${#selected[@]} > 0)) || selected=("${JOURNEYS[@]}")
for journey in "${selected[@]}"; do
  if ! declare -F "journey_$journey" >/dev/null; then
    echo "e2e: no journey '$journey'; the journeys are: ${JOURNEYS[*]}" >&2
    exit 64
  fi
done

WORK_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/abonix-e2e.XXXXXX")
ARTIFACTS=$build/e2e-artifacts
rm -rf "$ARTIFACTS"
mkdir -p "$ARTIFACTS"
SESSION_PIDS=()
finish() {
  stop_session
  if [[ ${ABONIX_E2E_KEEP:-0} == 1 ]]; then
    echo "e2e: work folder kept: $WORK_ROOT" >&2
  else
    rm -rf "$WORK_ROOT"
  fi
}
trap finish EXIT
trap 'exit 130' INT TERM

# The directory every journey starts from.
FIXTURE_DIRECTORY=$WORK_ROOT/users.Zvon
if ! "$zvon" build -o "$FIXTURE_DIRECTORY" "$here/fixture.csv" >"$WORK_ROOT/zvon.log" 2>&1; then
  cat "$WORK_ROOT/zvon.log" >&2
  echo "0 passed, 1 failed"
  exit 1
fi

if ! start_session "$WORK_ROOT"; then
  echo "0 passed, 1 failed"
  exit 1
fi
echo "e2e: X session on display $DISPLAY with openbox; viewer $ABONIX_BIN"

passed=0
failed=0
failed_names=()
for journey in "${selected[@]}"; do
  log=$ARTIFACTS/$journey.log
  started=$SECONDS
  (
    JOURNEY=$journey
    WORK=$WORK_ROOT/$journey
    mkdir -p "$WORK"
    trap end_journey_processes EXIT
    "journey_$journey"
    screenshot "end"
  ) >"$log" 2>&1
  status=$?
  if ((status == 0)); then
    passed=$((passed + 1))
    printf 'PASS  %-34s %3d s\n' "$journey" $((SECONDS - started))
  else
    failed=$((failed + 1))
    failed_names+=("$journey")
    printf 'FAIL  %-34s %3d s\n' "$journey" $((SECONDS - started))
    sed 's/^/    /' "$log"
    for viewer_log in "$WORK_ROOT/$journey"/*/abonix.log "$WORK_ROOT/$journey"/abonix.log; do
      [[ -s $viewer_log ]] || continue
      echo "    viewer output ($viewer_log):"
      sed 's/^/      /' "$viewer_log" | tail -n 20
    done
  fi
done

((failed == 0)) || echo "failed: ${failed_names[*]} (logs and screenshots in $ARTIFACTS)"
echo "$passed passed, $failed failed"
((failed == 0))
