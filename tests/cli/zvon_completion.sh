#!/bin/bash
# zvon's bash completion, as bash-completion runs it when Tab is pressed:
#   zvon_completion.sh COMPLETION_FILE WORKDIR
# Needs the package bash-completion.
set -u
COMPLETION=$1
WORK=$2
LIBRARY=/usr/share/bash-completion/bash_completion
[[ -r $LIBRARY ]] || { echo "FAIL: $LIBRARY is missing (package bash-completion)" >&2; exit 1; }
rm -rf "$WORK" && mkdir -p "$WORK/sub" && cd "$WORK" || exit 1
touch users.Zvon OLD.ZVON copy.zvon list.csv SHEET.CSV notes.txt users.Zvon.bak

# shellcheck disable=SC1090
source "$LIBRARY"
# shellcheck disable=SC1090
source "$COMPLETION"

failures=0
# expect "WORDS..." "COMPLETIONS...": the completions offered for the last
# word of the command line, in any order.
expect() {
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _zvon
  local seen
  seen=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
  # shellcheck disable=SC2086 # one completion a word
  expected=$(printf '%s\n' $expected | sort | xargs)
  if [[ $seen != "$expected" ]]; then
    echo "FAIL: '$line<Tab>'" >&2
    echo "  expected: $expected" >&2
    echo "  offered:  $seen" >&2
    failures=$((failures + 1))
  fi
}

expect "zvon " "gen info dump build find help --help --version"
expect "zvon help " "gen info dump build find"
expect "zvon help f" "find"
expect "zvon help find " ""
expect "zvon d" "dump"
expect "zvon --v" "--version"
# Directory files in any letter case, and folders to go into.
expect "zvon info " "users.Zvon OLD.ZVON copy.zvon sub"
expect "zvon find " "users.Zvon OLD.ZVON copy.zvon sub"
expect "zvon dump O" "OLD.ZVON"
expect "zvon build -o " "users.Zvon OLD.ZVON copy.zvon sub"
expect "zvon gen --output " "users.Zvon OLD.ZVON copy.zvon sub"
# CSV files for build.
expect "zvon build -o new.Zvon " "list.csv SHEET.CSV sub"
# Options of each command, and the values some of them take.
expect "zvon find users.Zvon --m" "--mode"
expect "zvon find users.Zvon --mode " "exact part begin end"
expect "zvon find users.Zvon --encoding " "utf-8 cp1251"
expect "zvon dump users.Zvon --" "--encoding --help"
expect "zvon gen --" "--records --seed --surnames --output --help"
expect "zvon gen --records " ""
expect "zvon gen --surnames " ""
expect "zvon info --" "--help"
expect "zvon nosuch " ""

((failures == 0)) || exit 1
echo "zvon completion: all cases passed"
