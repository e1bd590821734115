#!/bin/bash
# The viewer's command line as a shell sees it, without any display:
#   abonix_command_line.sh ABONIX VERSION WORKDIR
set -u
ABONIX=$1
VERSION=$2
WORK=$3
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# run EXPECTED_CODE ARGS...: the viewer with no display at all, stdout in
# out, stderr in err.
run() {
  local expected=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ABONIX" "$@" </dev/null >out 2>err
  local code=$?
  [[ $code == "$expected" ]] || fail "abonix $* exited $code, expected $expected; stderr: $(cat err)"
}

run 0 --help
[[ $(head -n 1 out) == "Usage: abonix [options] [FILE]" ]] || fail "--help: $(cat out)"
grep -q '^Without FILE the directory is the first of these files that exists:$' out ||
  fail "--help names no lookup order: $(cat out)"
[[ ! -s err ]] || fail "--help wrote to standard error: $(cat err)"

run 0 -h
[[ $(head -n 1 out) == "Usage: abonix [options] [FILE]" ]] || fail "-h: $(cat out)"

run 0 --version
[[ $(cat out) == "abonix $VERSION" ]] || fail "--version printed '$(cat out)', expected 'abonix $VERSION'"
[[ ! -s err ]] || fail "--version wrote to standard error: $(cat err)"

for args in "--frobnicate" "-q" "one.Zvon two.Zvon"; do
  # shellcheck disable=SC2086 # the cases are split on purpose
  run 2 $args
  [[ ! -s out ]] || fail "abonix $args wrote to standard output: $(cat out)"
  grep -q "^abonix: " err || fail "abonix $args: no error on standard error: $(cat err)"
  grep -qx "Try 'abonix --help' for more information." err || fail "abonix $args: $(cat err)"
done
grep -q "^abonix: one directory file at most" err || fail "two files: $(cat err)"
echo "abonix command line: all cases passed"
