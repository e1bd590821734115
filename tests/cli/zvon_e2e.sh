#!/bin/bash
# End-to-end tests of the zvon binary: zvon_e2e.sh ZVON WORKDIR CASE.
# Expected Windows-1251 bytes are written out by hand with printf escapes.
set -u

ZVON=$1
WORK=$2
CASE=$3
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1

fail() {
  echo "FAIL ($CASE): $*" >&2
  exit 1
}

# run EXPECTED_CODE ARGS...: runs zvon with stdin from /dev/null, stdout in
# out, stderr in err, and checks the exit code.
run() {
  local expected=$1
  shift
  "$ZVON" "$@" </dev/null >out 2>err
  local code=$?
  [ "$code" -eq "$expected" ] ||
    fail "zvon $* exited $code, expected $expected; stderr: $(cat err)"
}

same() { cmp -s "$1" "$2" || fail "$1 and $2 differ: $(cmp "$1" "$2" 2>&1; od -c "$1" | head -5)"; }
contains() { grep -q -- "$2" "$1" || fail "$1 does not contain '$2': $(cat "$1")"; }

# A directory written by hand, byte for byte, independently of our writer.
# Records (number, surname, patronymic, first name):
#   0 1234567 иванов  иванович  иван
#   1 7654321 петрова сергеевна анна
#   2 1234567 сидоров иванович  иван
#   3 2345678 иванов  (none)    иван
#   4 3456789 (none)  сергеевна анна
# Names: surnames иванов, петрова and сидоров (the last as a wide string);
# first names иван, анна (their count in the long 0xFFFF form); patronymics
# иванович and сергеевна (the latter with the 0xFF + 16-bit length prefix).
write_fixture() {
  {
    printf 'Zvon\x04\x05\x00'
    printf '\x87\xd6\x12\x00\x00\x00\x00\x00\x00\x00'
    printf '\xb1\xcb\x74\x01\x00\x00\x01\x00\x01\x00'
    printf '\x87\xd6\x12\x02\x00\x00\x00\x00\x00\x00'
    printf '\xce\xca\x23\x00\x00\x00\xff\xff\x00\x00'
    printf '\x15\xbf\x34\xff\xff\xff\x01\x00\x01\x00'
    printf '\x03\x00'
    printf '\x06\xe8\xe2\xe0\xed\xee\xe2'                      # иванов
    printf '\x07\xef\xe5\xf2\xf0\xee\xe2\xe0'                  # петрова
    printf '\xff\xfe\xff\x07\x41\x04\x38\x04\x34\x04\x3e\x04\x40\x04\x3e\x04\x32\x04'  # сидоров, UTF-16
    printf '\xff\xff\x02\x00\x00\x00'
    printf '\x04\xe8\xe2\xe0\xed'                              # иван
    printf '\x04\xe0\xed\xed\xe0'                              # анна
    printf '\x02\x00'
    printf '\x08\xe8\xe2\xe0\xed\xee\xe2\xe8\xf7'              # иванович
    printf '\xff\x09\x00\xf1\xe5\xf0\xe3\xe5\xe5\xe2\xed\xe0'  # сергеевна
  } >hand.Zvon
}

# Windows-1251 words used in the expected texts.
IVANOV='\xe8\xe2\xe0\xed\xee\xe2'
PETROVA='\xef\xe5\xf2\xf0\xee\xe2\xe0'
SIDOROV='\xf1\xe8\xe4\xee\xf0\xee\xe2'
IVAN='\xe8\xe2\xe0\xed'
ANNA='\xe0\xed\xed\xe0'
IVANOVICH='\xe8\xe2\xe0\xed\xee\xe2\xe8\xf7'
SERGEEVNA='\xf1\xe5\xf0\xe3\xe5\xe5\xe2\xed\xe0'

case "$CASE" in
help)
  run 0 --help
  for c in gen info dump build find; do
    contains out "^  $c "
  done
  for c in gen info dump build find; do
    run 0 "$c" --help
    contains out "Usage: zvon $c"
    cp out own_help
    run 0 help "$c"
    same out own_help
  done
  run 0 help
  contains out "^Usage: zvon COMMAND"
  run 64 help frobnicate
  contains err "unknown command 'frobnicate'"
  run 64
  run 64 frobnicate
  contains err "unknown command"
  [ "$(wc -l <err)" -eq 1 ] || fail "usage error is not one line"
  run 64 gen --records many -o x.Zvon
  run 64 gen
  contains err "-o FILE"
  run 64 dump
  run 64 find hand.Zvon --mode sideways
  run 64 dump hand.Zvon --encoding koi8-r
  ;;

gen)
  run 0 gen --records 5000 --seed 42 -o a.Zvon
  run 0 gen --records 5000 --seed 42 -o b.Zvon
  run 0 gen --records 5000 --seed 43 -o c.Zvon
  same a.Zvon b.Zvon
  cmp -s a.Zvon c.Zvon && fail "different seeds gave the same file"
  run 0 dump a.Zvon
  [ "$(wc -l <out)" -eq 5001 ] || fail "dump of 5000 records has $(wc -l <out) lines"
  contains out '^number,surname,first_name,patronymic$'
  run 0 gen --records 0 -o empty.Zvon
  run 0 info empty.Zvon
  contains out "records        0"
  # The long-tailed surnames: the same for the same options, about the asked
  # number of them, a warning (and still a file) when out of reach.
  run 0 gen --records 50000 --surnames 4000 -o t1.Zvon
  [ ! -s err ] || fail "gen --surnames 4000 warned: $(cat err)"
  run 0 gen --records 50000 --surnames=4000 -o t2.Zvon
  same t1.Zvon t2.Zvon
  run 0 info t1.Zvon
  surnames=$(sed -nE 's/^  surnames +([0-9]+)$/\1/p' out)
  if [ "${surnames:-0}" -lt 3800 ] || [ "$surnames" -gt 4200 ]; then
    fail "gen --surnames 4000 gave '$surnames' surnames"
  fi
  run 0 gen --records 1000 --surnames 5000 -o t3.Zvon
  contains err '^zvon gen: warning: --surnames 5000 is out of reach at 1000 records; expect about [0-9]* distinct surnames$'
  [ -s t3.Zvon ] || fail "gen --surnames out of reach wrote no file"
  for bad in 0 900001 many -1; do
    run 64 gen --records 100 --surnames "$bad" -o bad.Zvon
    contains err "^zvon gen: --surnames must be a whole number 1-900000, not '$bad'"
  done
  [ ! -e bad.Zvon ] || fail "gen with a bad --surnames wrote a file"
  ;;

roundtrip)
  # Quoting, capitals, empty names, CR LF, a header, and a second file without one.
  printf 'number,surname,first_name,patronymic\r\n' >one.csv
  printf '1234567,ИВАНОВ,Иван,Иванович\r\n' >>one.csv
  printf '7654321,"О\x27Брайен, мл.","Ко""ко",\r\n' >>one.csv
  printf '2345678,,иван,"двух\tсловный"\r\n' >>one.csv
  printf '9999999,Ёлкина,Анна,Петровна' >>one.csv
  printf '1000000,иванов,иван,\n' >two.csv
  run 0 build -o first.Zvon one.csv two.csv
  run 0 dump first.Zvon
  mv out dump1.csv
  {
    printf 'number,surname,first_name,patronymic\n'
    printf '1234567,иванов,иван,иванович\n'
    printf '7654321,"о\x27брайен, мл.","ко""ко",\n'
    printf '2345678,,иван,двух\tсловный\n'
    printf '9999999,ёлкина,анна,петровна\n'
    printf '1000000,иванов,иван,\n'
  } >expected.csv
  same dump1.csv expected.csv
  run 0 build -o second.Zvon dump1.csv
  run 0 dump second.Zvon
  same out dump1.csv
  same first.Zvon second.Zvon
  # The same through Windows-1251 CSV.
  run 0 dump first.Zvon --encoding cp1251
  mv out dump1251.csv
  run 0 build --encoding cp1251 -o third.Zvon dump1251.csv
  same first.Zvon third.Zvon
  # A hand-written file, with its wide and long forms, dumps and builds back.
  write_fixture
  run 0 dump hand.Zvon
  mv out hand.csv
  {
    printf 'number,surname,first_name,patronymic\n'
    printf '1234567,иванов,иван,иванович\n'
    printf '7654321,петрова,анна,сергеевна\n'
    printf '1234567,сидоров,иван,иванович\n'
    printf '2345678,иванов,иван,\n'
    printf '3456789,,анна,сергеевна\n'
  } >hand_expected.csv
  same hand.csv hand_expected.csv
  run 0 build -o hand2.Zvon hand.csv
  run 0 dump hand2.Zvon
  same out hand.csv
  # A generated directory survives the trip too.
  run 0 gen --records 3000 --seed 5 -o gen.Zvon
  run 0 dump gen.Zvon
  mv out gen.csv
  run 0 build -o gen2.Zvon gen.csv
  run 0 dump gen2.Zvon
  same out gen.csv
  ;;

build_errors)
  printf 'number,surname,first_name,patronymic\n1234567,a,b,c\n123456,a,b,c\n' >short.csv
  run 1 build -o out.Zvon short.csv
  contains err '^zvon build: short.csv:3: number "123456" is not seven digits 1000000-9999999$'
  [ "$(wc -l <err)" -eq 1 ] || fail "error is not one line"
  [ -e out.Zvon ] && fail "a failed build wrote its output"
  printf '1234567,a,b\n' >fields.csv
  run 1 build -o out.Zvon fields.csv
  contains err '^zvon build: fields.csv:1: expected 4 fields'
  printf '0123456,a,b,c\n' >zero.csv
  run 1 build -o out.Zvon zero.csv
  contains err '^zvon build: zero.csv:1: number "0123456"'
  printf '1234567,"a,b",c,d\n1234568,"a\nb",c,d\n12345678,a,b,c\n' >multi.csv
  run 1 build -o out.Zvon multi.csv
  contains err '^zvon build: multi.csv:2: surname: a control character (0x0A) is not allowed in a name$'
  printf '1234567,"abc,d,e\n' >quote.csv
  run 1 build -o out.Zvon quote.csv
  contains err '^zvon build: quote.csv:1: unterminated quoted field'
  printf '1234567,\xff\xfe,b,c\n' >bad_utf8.csv
  run 1 build -o out.Zvon bad_utf8.csv
  contains err '^zvon build: bad_utf8.csv:1: surname: malformed UTF-8'
  run 1 build -o out.Zvon missing.csv
  contains err '^zvon build: cannot read missing.csv: No such file or directory$'
  [ -e out.Zvon ] && fail "a failed build wrote its output"
  # A failed build leaves an existing directory as it was.
  printf '1234567,a,b,c\n' >good.csv
  run 0 build -o out.Zvon good.csv
  cp out.Zvon before.Zvon
  run 1 build -o out.Zvon good.csv short.csv
  same out.Zvon before.Zvon
  [ "$(ls -A | grep -c -v -E '^(short|fields|zero|multi|quote|bad_utf8|good)\.csv$|^(out|before)\.Zvon$|^(out|err)$')" -eq 0 ] ||
    fail "stray files left: $(ls -A)"
  ;;

find_cp1251)
  write_fixture
  # A number in two records: only the last one.
  run 0 find hand.Zvon --phone 1234567 --encoding cp1251
  printf "1234567, $SIDOROV $IVAN $IVANOVICH\r\n" >expected
  same out expected
  contains err '^Zvon (5 записей): найдено 1 ([0-9]* мс)$'
  # Exact owner: descending record order, an empty patronymic keeps its space.
  run 0 find hand.Zvon --surname иванов --encoding cp1251
  printf "2345678, $IVANOV $IVAN \r\n1234567, $IVANOV $IVAN $IVANOVICH\r\n" >expected
  same out expected
  contains err '^Zvon (5 записей): найдено 2 ([0-9]* мс)$'
  # First name only: an empty surname gives two spaces.
  run 0 find hand.Zvon --first анна --encoding cp1251
  printf "3456789,  $ANNA $SERGEEVNA\r\n7654321, $PETROVA $ANNA $SERGEEVNA\r\n" >expected
  same out expected
  # End of surname: surnames in array order, each one's records descending.
  run 0 find hand.Zvon --surname ов --mode end --yes --encoding cp1251
  printf "2345678, $IVANOV $IVAN \r\n1234567, $IVANOV $IVAN $IVANOVICH\r\n1234567, $SIDOROV $IVAN $IVANOVICH\r\n" >expected
  same out expected
  contains err '^Zvon (5 записей): найдено 3 ([0-9]* мс)$'
  # Pattern: every match, descending.
  run 0 find hand.Zvon --phone '?234567' --encoding cp1251
  printf "1234567, $SIDOROV $IVAN $IVANOVICH\r\n1234567, $IVANOV $IVAN $IVANOVICH\r\n" >expected
  same out expected
  # Nothing found: empty output, the count 0.
  run 0 find hand.Zvon --phone 7777777 --encoding cp1251
  [ -s out ] && fail "output for no match"
  contains err '^Zvon (5 записей): найдено 0 ([0-9]* мс)$'
  ;;

find_utf8)
  write_fixture
  run 0 find hand.Zvon --surname петрова --first анна
  printf '7654321, петрова анна сергеевна\r\n' >expected
  same out expected
  run 0 find hand.Zvon --surname FYGZXJZS
  contains out '^Abonix viewer'
  contains out '^Version 1.2 release'
  run 0 find hand.Zvon --surname ов --mode part --no
  [ -s out ] && fail "output after declining"
  contains err '^Zvon (5 записей) - справочник мобильных телефонов$'
  ;;

find_batch)
  write_fixture
  # One query a line; results carry their line's number; refused lines are
  # reported on standard error with it and the rest answered.
  printf '1234567\n# a comment\n\n123456\r\nиванов||\n|анна|сергеевна\n7777777\nкузнецов\n?234567\n1??????\nfygzxjzs||\n' >queries
  run 2 find hand.Zvon --batch queries
  printf '1\t1234567, сидоров иван иванович\r\n' >expected
  printf '5\t2345678, иванов иван \r\n5\t1234567, иванов иван иванович\r\n' >>expected
  printf '6\t3456789,  анна сергеевна\r\n6\t7654321, петрова анна сергеевна\r\n' >>expected
  printf '9\t1234567, сидоров иван иванович\r\n9\t1234567, иванов иван иванович\r\n' >>expected
  printf '11\tAbonix viewer\n11\tVersion 1.2 release\n' >>expected
  same out expected
  contains err '^zvon find: line 4: Поиск ведется лишь по номерам'
  contains err '^zvon find: line 8: Поиск ведется лишь по номерам'
  contains err '^zvon find: line 10: На это я пойтить не могу!$'
  [ "$(grep -c '^zvon find: line' err)" -eq 3 ] || fail "other lines refused: $(cat err)"
  # Standard input, Windows-1251 output, a scan mode with its question answered.
  printf 'ов||\n' | "$ZVON" find hand.Zvon --batch - --mode end --yes --encoding cp1251 >out 2>err ||
    fail "batch from standard input: $(cat err)"
  printf "1\t2345678, $IVANOV $IVAN \r\n1\t1234567, $IVANOV $IVAN $IVANOVICH\r\n1\t1234567, $SIDOROV $IVAN $IVANOVICH\r\n" >expected
  same out expected
  # The question unanswered refuses its line only.
  printf 'ов||\n7654321\n' >queries
  run 3 find hand.Zvon --batch queries --mode begin
  contains err '^zvon find: line 1: Поиск может занять'
  printf '2\t7654321, петрова анна сергеевна\r\n' >expected
  same out expected
  run 64 find hand.Zvon --batch queries --phone 1234567
  run 1 find hand.Zvon --batch nowhere
  ;;

exit_codes)
  write_fixture
  printf 'Zvo' >short.Zvon
  run 1 find short.Zvon --phone 1234567
  contains err '^zvon: short.Zvon: Wrong format of database file$'
  run 1 find nowhere.Zvon --phone 1234567
  contains err "^zvon: nowhere.Zvon: No such file or directory$"
  printf 'Zvon\x03' >old.Zvon
  run 1 info old.Zvon
  contains err '^zvon: old.Zvon: Old version of database file use convertor first!$'
  [ "$(wc -l <err)" -eq 1 ] || fail "the load error is not one line" 
  run 1 dump old.Zvon
  run 2 find hand.Zvon --phone 123456
  contains err '^zvon find: Поиск ведется лишь по номерам вида Nхххххх, где N=1-9,$'
  [ "$(grep -c -v '^zvon find: ' err)" -eq 0 ] || fail "error lines without the prefix: $(cat err)" 
  run 2 find hand.Zvon
  # Digits that Windows-1251 lacks are no digits, and never the wildcard '?'
  # (which would list every record): fullwidth, Arabic-Indic, CJK.
  for phone in '１２３４５６７' '123456٣' '1234５67' '?????６?' '12345中7'; do
    run 2 find hand.Zvon --phone "$phone"
    contains err '^zvon find: Поиск ведется лишь по номерам вида Nхххххх, где N=1-9,$'
    [ -s out ] && fail "output for the phone $phone"
  done
  # A name with such characters names nothing: not even иванов's records.
  run 2 find hand.Zvon --surname 'иванов中'
  contains err '^zvon find: Элементы вашего запроса отсутствуют в базе$'
  # In the scan modes an unknown first name is ignored; this one finds nothing.
  run 0 find hand.Zvon --surname ов --mode end --first 'иван中' --yes
  [ -s out ] && fail "output for a first name the code page lacks"
  contains err '^Zvon (5 записей): найдено 0 ([0-9]* мс)$'
  run 2 find hand.Zvon --phone '1??????'
  contains err '^zvon find: На это я пойтить не могу!$'
  run 2 find hand.Zvon --surname кузнецов
  contains err '^zvon find: Элементы вашего запроса отсутствуют в базе$'
  run 3 find hand.Zvon --surname ов --mode begin
  contains err '^zvon find: Поиск может занять много времени...$'
  contains err '^zvon find: Вы уверены?$'
  [ -s out ] && fail "output for an unanswered question"
  run 0 find hand.Zvon --surname ов --mode begin --yes
  run 0 find hand.Zvon --surname сидоров --mode begin
  contains out 'сидоров'
  ;;

info)
  write_fixture
  run 0 info hand.Zvon
  contains out 'records        5'
  contains out 'surnames       3'
  contains out 'no problems found'
  # Duplicate, colliding, empty, capitalised and out-of-range names are
  # warnings, not failures. Surnames: "ab" twice, "" and the pair "a!" / "!#",
  # whose hashes are equal (97 + 33*32 = 33 + 35*32 = 1153). First name "Abc".
  {
    printf 'Zvon\x04\x02\x00'
    printf '\x87\xd6\x12\x09\x00\x00\x00\x00\x00\x00'  # surname index 9: beyond the array
    printf '\x87\xd6\x12\x00\x00\x00\x00\x00\x00\x00'
    printf '\x05\x00\x02ab\x02ab\x00\x02a!\x02!#'
    printf '\x01\x00\x03Abc'
    printf '\x00\x00'
  } >odd.Zvon
  run 0 info odd.Zvon
  contains out 'surname index beyond the 5'
  contains out 'surnames: 1 duplicate'
  contains out 'surnames: 1 empty'
  contains out 'surnames: 1 name(s) whose hash equals'
  contains out 'first names: 1 name(s) with capital letters'
  contains out 'warning(s)'
  printf 'junk' >>odd.Zvon
  run 0 info odd.Zvon
  contains out '4 byte(s) after the patronymics'
  # A name holding a zero byte: every reader cuts it there; info says so.
  {
    printf 'Zvon\x04\x01\x00'
    printf '\x87\xd6\x12\x00\x00\x00\x00\x00\x00\x00'
    printf '\x01\x00\x03a\x00b'
    printf '\x01\x00\x01c'
    printf '\x01\x00\x01d'
  } >zero.Zvon
  run 0 info zero.Zvon
  contains out 'warning: 1 name(s) with a zero byte, which every reader cuts there (first: surname 0, read as "a")'
  ;;

hostile)
  write_fixture
  # Load targets that are no directory file: a message at once, never a wait.
  mkfifo fifo
  mkdir folder
  for target in fifo folder /dev/zero; do
    timeout 10 "$ZVON" info "$target" </dev/null >out 2>err
    code=$?
    [ "$code" -eq 1 ] || fail "info $target exited $code"
    [ "$(wc -l <err)" -eq 1 ] || fail "info $target: not one line: $(cat err)"
    contains err "^zvon: $target: "
  done

  # Writer targets. A link is written through and stays a link.
  cp hand.Zvon old.Zvon
  mkdir var
  cp hand.Zvon var/users.Zvon
  ln -s var/users.Zvon link.Zvon
  ln -s var/new.Zvon dangling.Zvon
  run 0 gen --records 100 -o link.Zvon
  [ -L link.Zvon ] || fail "the link was replaced"
  run 0 info var/users.Zvon
  contains out 'records        100'
  run 0 gen --records 50 -o dangling.Zvon
  [ -L dangling.Zvon ] || fail "the dangling link was replaced"
  run 0 info var/new.Zvon
  contains out 'records        50'
  # Targets that are not regular files: refused, one line naming them,
  # nothing created.
  targets="folder fifo"
  # A device node, where this user may make one (root, outside a container
  # that forbids it).
  if mknod null c 1 3 2>/dev/null; then
    targets="$targets null"
  fi
  for target in $targets; do
    run 1 gen --records 10 -o "$target"
    contains err "^zvon gen: $target: is a .*, not a regular file$"
    [ "$(wc -l <err)" -eq 1 ] || fail "gen -o $target: not one line"
    printf '1234567,a,b,c\n' | "$ZVON" build -o "$target" - >out 2>err && fail "build -o $target succeeded"
    contains err "^zvon build: $target: is a"
  done
  [ -p fifo ] || fail "the FIFO was replaced"
  [ -d folder ] && [ -z "$(ls -A folder)" ] || fail "the folder changed"
  if [ "$(id -u)" -ne 0 ]; then  # root writes into any folder
    mkdir readonly && chmod 555 readonly
    run 1 gen --records 10 -o readonly/x.Zvon
    contains err '^zvon gen: readonly/x.Zvon: Permission denied$'
    chmod 755 readonly
  fi
  # "-o -" writes to standard output.
  run 0 gen --records 10 -o -
  mv out stdout.Zvon
  contains err '^-: 10 records'
  run 0 gen --records 10 -o file.Zvon
  same stdout.Zvon file.Zvon
  # A file-size limit with SIGXFSZ ignored: the reason once, nothing left.
  (ulimit -f 20; trap '' XFSZ; exec "$ZVON" gen --records 100000 -o file.Zvon) </dev/null >out 2>err &&
    fail "gen beyond the file-size limit succeeded"
  contains err '^zvon gen: file.Zvon: File too large$'
  [ "$(wc -l <err)" -eq 1 ] || fail "EFBIG: not one line: $(cat err)"
  run 0 info file.Zvon
  contains out 'records        10'

  # Standard output that cannot be written: one message and a failure; a
  # reader that went away: a failure without a word.
  "$ZVON" --help >/dev/full 2>err && fail "--help to a full device succeeded"
  contains err '^zvon: standard output: No space left on device$'
  "$ZVON" dump hand.Zvon >/dev/full 2>err && fail "dump to a full device succeeded"
  [ "$(wc -l <err)" -eq 1 ] || fail "dump to a full device: not one line: $(cat err)"
  run 0 gen --records 200000 -o many.Zvon
  for command in "dump many.Zvon" "find many.Zvon --surname ов --mode end --yes"; do
    set -o pipefail
    # shellcheck disable=SC2086
    "$ZVON" $command 2>err | head -c 10 >/dev/null && fail "$command into a closed pipe succeeded"
    set +o pipefail
    grep -q '^zvon' err && fail "$command: a closed pipe was reported: $(cat err)"
    # With SIGPIPE ignored the write fails with EPIPE instead: just as quiet.
    # shellcheck disable=SC2086
    (trap '' PIPE; "$ZVON" $command 2>err | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}") &&
      fail "$command into a closed pipe, SIGPIPE ignored, succeeded"
    grep -q '^zvon' err && fail "$command: EPIPE was reported: $(cat err)"
  done

  # The temporary file never outlives the process: SIGTERM once it appears.
  ls -A | grep -q '^\.' && fail "stray hidden files before the signal test: $(ls -A)"
  cp many.Zvon before.Zvon
  "$ZVON" gen --records 5000000 -o many.Zvon </dev/null >/dev/null 2>err &
  pid=$!
  seen=0
  for _ in $(seq 1 3000); do
    if ls -A | grep -q '^\.many\.Zvon\.'; then
      seen=1
      kill -TERM "$pid"
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  wait "$pid"
  code=$?
  [ "$seen" -eq 1 ] || fail "the temporary file never showed (gen exited $code)"
  [ "$code" -eq 143 ] || fail "gen ended with $code after SIGTERM, not 143"
  ls -A | grep -q '^\.' && fail "a temporary file was left: $(ls -A)"
  same many.Zvon before.Zvon

  # CSV inputs that are no CSV text: one line each, nothing written.
  printf '1234567,a,b,c\n' | iconv -f UTF-8 -t UTF-16 >utf16.csv
  printf '1234567,a\0b,c,d\n' >zero.csv
  for input in folder utf16.csv zero.csv /dev/zero; do
    timeout 10 "$ZVON" build -o built.Zvon "$input" </dev/null >out 2>err
    code=$?
    [ "$code" -eq 1 ] || fail "build from $input exited $code"
    [ "$(wc -l <err)" -eq 1 ] || fail "build from $input: not one line: $(cat err)"
    contains err "^zvon build: "
    [ -e built.Zvon ] && fail "build from $input wrote its output"
  done
  contains err '^zvon build: /dev/zero:1: a zero byte'
  # A FIFO with a writer is an input like any other.
  mkfifo csvfifo
  printf '1234567,a,b,c\n' >csvfifo &
  run 0 build -o built.Zvon csvfifo
  wait
  contains out 'built.Zvon: 1 records'
  ;;

truncated)
  # A directory cut short while find has it loaded (mapped) ends as the load
  # of a damaged file does: its one line and exit code 1, not a bus error.
  # find reads its batch only once the directory is in, so opening the FIFO
  # for writing returns just then: the file is cut after the load and before
  # the search, every time.
  run 0 gen --records 200000 --seed 7 -o big.Zvon
  number=$("$ZVON" dump big.Zvon | sed -n 2p | cut -d, -f1)
  mkfifo queries
  "$ZVON" find big.Zvon --batch queries >out 2>err &
  find_pid=$!
  timeout 30 bash -c 'exec 3>queries && truncate -s 4096 big.Zvon && echo "$1" >&3' _ "$number" ||
    fail "find never read its queries: $(cat err)"
  wait "$find_pid"
  code=$?
  [ "$code" -eq 1 ] || fail "find over the cut file exited $code, expected 1; stderr: $(cat err)"
  [ "$(cat err)" = "zvon: big.Zvon: Damaged database file" ] || fail "stderr: $(cat err)"
  [ -s out ] && fail "results from the cut file: $(cat out)"
  # What is left of it is refused at load with the same line.
  run 1 find big.Zvon --phone "$number"
  [ "$(cat err)" = "zvon: big.Zvon: Damaged database file" ] || fail "stderr: $(cat err)"
  ;;

*)
  fail "unknown case"
  ;;
esac
exit 0
