#!/usr/bin/env bash
# Runs every test of Abonix:
#   0. the C++ sources are laid out as .clang-format says (clang-format, no diff);
#   1. build/       the viewer, the tool, the core and their tests (ctest),
#                   what it installs against the desktop's and Debian's checks
#                   (scripts/check-dist.sh: desktop-file-validate, appstreamcli,
#                   xmllint, shared-mime-info, lintian on the .deb),
#                   then the viewer's end-to-end journeys under Xvfb (e2e/run.sh);
#   2. build-asan/  the core and tool tests under AddressSanitizer and
#                   UndefinedBehaviorSanitizer (ctest);
#   3. build-fuzz/  the load fuzzer and the search fuzzer (clang): each over
#                   its seed corpus, then a bounded run of ABONIX_FUZZ_SECONDS
#                   (30) seconds.
# Any failure stops the script with a non-zero exit code. Build folders are
# kept, so a second run only rebuilds what changed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

jobs=${ABONIX_JOBS:-$(nproc)}
fuzz_seconds=${ABONIX_FUZZ_SECONDS:-30}

step() { printf '\n==== %s\n' "$*"; }

scripts/setup.sh

# Tests that drive the viewer through X need a display; without one they get
# a virtual one (the others run on any).
with_display() {
  if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

step "sources: laid out as .clang-format says"
if [[ -d .git ]] || git rev-parse --git-dir >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.cc' '*.h' '*.cpp')
else
  mapfile -t sources < <(find app bench cli directory fuzz res search tests ui \
    -name '*.cc' -o -name '*.h' -o -name '*.cpp')
fi
clang-format --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} files, no change wanted"

# The three builds are the presets of CMakePresets.json.
step "build/: configure and build"
cmake --preset plain >/dev/null
cmake --build --preset plain -j "$jobs"
step "build/: tests"
with_display ctest --preset plain -j "$jobs"

step "build/: the installation and the Debian package against their validators"
scripts/check-dist.sh build

step "build/: end-to-end journeys in an X session of their own"
e2e/run.sh build

step "build-asan/: configure and build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
step "build-asan/: tests"
ctest --preset asan -j "$jobs"

step "build-fuzz/: configure and build the fuzzers with clang"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target load_fuzzer search_fuzzer

# run_fuzzer NAME SEEDS FLAGS...: the seed corpus, then ${fuzz_seconds} s of
# fuzzing from it. Crashing inputs are left in build-fuzz/.
run_fuzzer() {
  local name=$1 seeds=$2
  shift 2
  local fuzzer=build-fuzz/bin/$name
  local flags=("$@" -timeout=10 -artifact_prefix=build-fuzz/$name-)

  step "build-fuzz/: $name over its seed corpus"
  "$fuzzer" "${flags[@]}" "$seeds"/* >"build-fuzz/$name-corpus-run.log" 2>&1 || {
    tail -n 60 "build-fuzz/$name-corpus-run.log"
    exit 1
  }
  echo "$(ls "$seeds" | wc -l) seeds, no crash, leak or sanitizer report"

  step "build-fuzz/: $name for ${fuzz_seconds} s"
  mkdir -p "build-fuzz/$name-corpus"
  "$fuzzer" "${flags[@]}" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
    "build-fuzz/$name-corpus" "$seeds" >"build-fuzz/$name-run.log" 2>&1 || {
    tail -n 80 "build-fuzz/$name-run.log"
    echo "The input that failed is in build-fuzz/ ($name-crash-*, -leak-*, -timeout-* or -oom-*)." >&2
    exit 1
  }
  grep -E '^(Done|stat::number_of_executed_units)' "build-fuzz/$name-run.log" || true
}

# Load inputs of at most 8 KiB; no single allocation above 64 MB: a file that
# small can never justify more.
run_fuzzer load_fuzzer fuzz/corpus -max_len=8192 -malloc_limit_mb=64 -rss_limit_mb=2048
# Search inputs describe directories of up to 6,000 records and their
# questions; a few hundred bytes say all of that.
run_fuzzer search_fuzzer fuzz/search_corpus -max_len=1024 -rss_limit_mb=2048

step "All tests passed"
