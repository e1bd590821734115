#!/usr/bin/env bash
# Whole processes, as a script pays for them: `zvon find` against the sqlite3
# shell over the SQLite copy of the same directory (with its indexes on
# number, on surname + first name + patronymic, on first name, and one on
# patronymic that this script adds), on the same questions. Output goes to
# /dev/null; the page cache is warm (one run of each first, not counted).
#
# Usage: bench/find_vs_sqlite.sh ZVON FILE DB [RUNS]
#   ZVON  the zvon binary (Release)
#   FILE  the directory, e.g. from `zvon gen --records 10000000`
#   DB    its SQLite copy, as bench_search makes it (FILE.sqlite)
#   RUNS  timed runs of each command (default 5); the medians are printed
set -euo pipefail
zvon=$1 file=$2 db=$3 runs=${4:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sqlite3 "$db" 'CREATE INDEX IF NOT EXISTS users_patronymic ON users(patronymic); ANALYZE;'

# Median wall milliseconds of RUNS runs of a command (after one warm-up).
median_ms() {
  "$@" >/dev/null 2>&1 || true
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

# Questions taken from the directory itself: a present number, 10,000
# numbers of a call log (every 1,000th record), a whole name.
"$zvon" dump "$file" | awk -F, 'NR > 1 && NR % 1000 == 2 { print }' | head -n 10000 >"$work/sample.csv"
number=$(head -n 1 "$work/sample.csv" | cut -d, -f1)
IFS=, read -r _ s f p < <(sed -n 2p "$work/sample.csv")
cut -d, -f1 "$work/sample.csv" >"$work/numbers.txt"
awk '{ printf "SELECT number, surname, first_name, patronymic FROM users WHERE number = %s ORDER BY id DESC LIMIT 1;\n", $1 }' \
  "$work/numbers.txt" >"$work/numbers.sql"

cols="number || ', ' || ifnull(surname, '') || ' ' || ifnull(first_name, '') || ' ' || ifnull(patronymic, '')"
printf '%-36s %10s %10s %8s\n' "question" "zvon ms" "sqlite3 ms" "ratio"
row() {
  local label=$1 sql=$2
  shift 2
  local ours theirs
  ours=$(median_ms "$zvon" find "$file" "$@")
  theirs=$(median_ms sqlite3 "$db" "SELECT $cols FROM users WHERE $sql ORDER BY id DESC")
  printf '%-36s %10s %10s %8s\n' "$label" "$ours" "$theirs" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
}
printf '%-36s %10s\n' "floor: cat FILE >/dev/null" "$(median_ms cat "$file")"
row "exact number $number" "number = $number" --phone "$number"
row "pattern 12?4567" "number % 100000 = 4567 AND number / 100000 % 100 = 12" --phone '12?4567'
row "pattern 12?????" "number / 100000 % 100 = 12" --phone '12?????'
row "surname $s" "surname = '$s'" --surname "$s"
row "first name иван" "first_name = 'иван'" --first иван
row "patronymic $p" "patronymic = '$p'" --patronymic "$p"
row "whole name $s $f $p" "surname = '$s' AND first_name = '$f' AND patronymic = '$p'" \
  --surname "$s" --first "$f" --patronymic "$p"
row "part of surname ов" "surname LIKE '%ов%'" --surname ов --mode part --yes
row "end of surname ова" "surname LIKE '%ова'" --surname ова --mode end
ours=$(median_ms "$zvon" find "$file" --batch "$work/numbers.txt")
theirs=$(median_ms sh -c "sqlite3 '$db' <'$work/numbers.sql'")
printf '%-36s %10s %10s %8s\n' "10,000 numbers in one process" "$ours" "$theirs" \
  "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
