#!/bin/bash
# The manual page and the bash completion say what zvon's own help says:
#   zvon_docs.sh ZVON MANPAGE COMPLETION
# For every command that 'zvon --help' lists, the options that 'zvon help
# COMMAND' lists are exactly those of the manual page's section of that
# command and those the completion offers after it; the fixed values of an
# option (--mode exact|part|begin|end) are those of the manual page's
# synopsis and the completion's; every option that takes a value is known to
# the completion as one.
set -u
export LC_ALL=C
ZVON=$1
MANPAGE=$2
COMPLETION=$3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Words on separate lines, sorted, unique, then joined by spaces.
words() { tr ' ' '\n' | sed '/^$/d' | sort -u | paste -sd ' '; }

# The option part of a help line: "  -o, --output FILE  the file..." ->
# "-o, --output FILE".
labels() { awk '{ sub(/^  /, ""); at = index($0, "  "); print at ? substr($0, 1, at - 1) : $0 }'; }

# Compares two word lists as sets: same WHAT A B NAME_A NAME_B.
same() {
  local what=$1 a b
  a=$(words <<<"$2")
  b=$(words <<<"$3")
  [[ $a == "$b" ]] || fail "$what: $4 has '$a', $5 has '$b'"
}

# A manual page's text with '\-' as '-'.
man_text() { sed 's/\\-/-/g' "$MANPAGE"; }

# The lines of a manual page section from the line matching START up to the
# next .SS or .SH.
man_section() {
  man_text | awk -v start="$1" '
    found && /^\.S[SH]/ { exit }
    index($0, start) == 1 { found = 1 }
    found { print }'
}

# The options named on the line after each .TP of a section.
tagged_options() { awk 'tp { print } { tp = /^\.TP/ }' | grep -oE '(^|[ "])--?[a-z][a-z0-9-]*' |
  tr -d ' "'; }

top_help=$("$ZVON" --help) || fail "zvon --help failed"
mapfile -t commands < <(sed -n '/^Commands:/,/^$/p' <<<"$top_help" | sed -nE 's/^  ([a-z]+)  .*/\1/p')
((${#commands[@]} > 0)) || fail "zvon --help lists no commands"

# The commands the completion offers as the first word.
# shellcheck disable=SC2016 # "$cur" is the completion's own text
# "zvon help COMMAND", when the help names it, is offered too, and then
# the commands after it.
first_words=$(sed -nE 's/.*compgen -W "([^"]*)" -- "\$cur".*/\1/p' "$COMPLETION" | head -1)
help_word=
[[ $top_help == *"zvon help COMMAND"* ]] && help_word=help
same "commands" "${commands[*]} $help_word --help --version" "$first_words" "zvon --help" \
  "the completion"
if [[ -n $help_word ]]; then
  # shellcheck disable=SC2016 # "$cur" is the completion's own text
  after_help=$(sed -nE 's/.*cword == 2.*compgen -W "([^"]*)" -- "\$cur".*/\1/p' "$COMPLETION")
  same "commands after help" "${commands[*]}" "$after_help" "zvon --help" "the completion"
fi

# The completion's value cases: "--encoding)" and the values it offers.
completion_values() {
  awk -v option="$1" '
    $0 ~ "^ *([-a-z]+ \\| )*" option "( \\| [-a-z]+)*\\)" { found = 1; next }
    found && /compgen -W/ { sub(/.*compgen -W "/, ""); sub(/".*/, ""); print; exit }
    found && /;;/ { exit }' "$COMPLETION"
}
# Every option named in a pattern of the completion's "case $prev in".
# shellcheck disable=SC2016 # "$prev" is the completion's own text
completion_value_options=$(sed -n '/case \$prev in/,/esac/p' "$COMPLETION" |
  grep -E '^ *-[-a-z |]*\)' | tr -d ')|' | words)

for command in "${commands[@]}"; do
  help=$("$ZVON" help "$command") || fail "zvon help $command failed"
  [[ $help == "$("$ZVON" "$command" --help)" ]] ||
    fail "zvon help $command differs from zvon $command --help"
  options_block=$(sed -n '/^Options:/,/^$/p' <<<"$help" | grep -E '^  -')
  # "  -o, --output FILE  the file..." -> "-o --output"; the value name after.
  help_options=$(labels <<<"$options_block" | sed -E 's/ [A-Z][A-Z.]*$//' | tr ',' ' ' | words)
  [[ -n $help_options ]] || fail "zvon help $command lists no options"

  # The manual page: the command's section, with -h and --help said once
  # for every command in the description.
  section=$(man_section ".SS \"zvon $command")
  [[ -n $section ]] || fail "the manual page has no section .SS \"zvon $command ...\""
  man_options=$(tagged_options <<<"$section" | words)
  described=$(man_section ".SH DESCRIPTION" | grep -oE '^\.B -h$|^\.B --help$' | sed 's/^\.B //' |
    words)
  same "zvon $command options" "$help_options" "$man_options $described" \
    "zvon help $command" "the manual page"

  # The completion's options after the command; -h is not offered, its
  # long form is.
  completion_options=$(sed -nE "s/^ *$command\) options=\"([^\"]*)\".*/\1/p" "$COMPLETION")
  same "zvon $command options" "$(tr ' ' '\n' <<<"$help_options" | grep -vx -- -h | words)" \
    "$completion_options" \
    "zvon help $command" "the completion"

  # Fixed values, as the usage line shows them: "[--mode exact|part|begin|end]".
  usage=$(sed -n '1,/^$/p' <<<"$help" | tr '\n' ' ')
  while read -r option values; do
    [[ -n $option ]] || continue
    # The synopsis shows them as ".RB [ --mode" then ".BR exact | part | begin | end ]".
    synopsis_values=$(man_text | sed -n "/^\.B zvon $command\$/,/^\.br/p" |
      awk -v option="$option" 'take { print; take = 0 } $0 ~ option "$" { take = 1 }' |
      sed -nE 's/^\.BR (.*[^ ]) ?\]?$/\1/p' | sed 's/ *\]$//; s/ //g' | sort -u)
    [[ $synopsis_values == "$values" ]] ||
      fail "zvon $command $option: the help has $values, the manual page's synopsis '$synopsis_values'"
    same "$option values" "${values//|/ }" "$(completion_values "$option")" \
      "zvon help $command" "the completion"
  done < <(grep -oE -- '--[a-z-]+ [a-z0-9][a-z0-9-]*(\|[a-z0-9][a-z0-9-]*)+' <<<"$usage" |
    sort -u)

  # Every option that takes a value is a case of its own in the completion,
  # so that its value is not completed as a file or an option.
  while read -r label; do
    for option in $(tr ',' ' ' <<<"${label% *}"); do
      [[ " $completion_value_options " == *" $option "* ]] ||
        fail "zvon $command $option takes a value, which the completion does not know"
    done
  done < <(labels <<<"$options_block" | grep -E ' [A-Z][A-Z.]*$')
done

((failures == 0)) || exit 1
echo "zvon docs: the manual page and the completion agree with the help of ${commands[*]}"
