# shellcheck shell=bash disable=SC2016,SC2034 # eval'd tests; JOURNEYS is read by run.sh
# The journeys: what a user does with the viewer, from start to close, and
# what the user sees or gets back. Each journey_NAME runs in a subshell of
# run.sh with WORK set to a fresh folder of its own; the directory is made
# from fixture.csv (11 subscribers), so every expected text is known.
#
# Record order in the fixture (the list shows a search's rows in this order):
#    0 1234567 иванов иван иванович        6 5550002 ёлкин олег олегович
#    1 2345678 иванова мария петровна      7 7000001 кузнецов андрей викторович
#    2 3456789 ивлев пётр сергеевич        8 7000002 кузнецов андрей викторович
#    3 1234500 петров сергей (none)        9 7000003 кузнецов андрей викторович
#    4 1234501 сидоров (none) андреевич   10 7000004 кузнецов андрей иванович
#    5 5550001 smith john (none)

RECORDS=11
CR=$'\r'
LF=$'\n'

MSG_PHONE_FORM="Поиск ведется лишь по номерам вида Nхххххх, где N=1-9,${LF}в шаблоне номера разрешено использовать символ '?'"
MSG_SIX_WILDCARDS="На это я пойтить не могу!"
MSG_NOT_FOUND="Элементы вашего запроса отсутствуют в базе"
MSG_LONG_SEARCH="Поиск может занять много времени...${LF}${LF}Вы уверены?"
MSG_EXPORT_FAILED="Не могу сохранить файл экспорта"

JOURNEYS=(
  start_and_title
  phone_search
  pattern_search
  rejected_input
  owner_search_with_completion
  surname_end_with_question
  sort_by_header
  copy_row_and_paste
  save_all_to_file
  other_phones_from_menu
  escape_and_shift_escape
  placement_across_runs
  missing_directory
  damaged_directory
  open_file_by_name
  directory_in_data_folder
)

# results_text LINE...: the text that copying or saving all results gives,
# one "number, surname first patronymic" line each with CR LF (UTF-8 here),
# into RESULTS_TEXT.
results_text() {
  RESULTS_TEXT=
  local line
  for line in "$@"; do RESULTS_TEXT+="$line$CR$LF"; done
}

# open_viewer: a copy of the viewer with the fixture directory beside it and
# fresh settings; started, its window found, its base units measured and
# its base title checked. Sets DIR, CONFIG, APP_PID and MAIN.
open_viewer() {
  DIR=$WORK/viewer
  CONFIG=$WORK/config
  install_viewer "$DIR"
  cp "$FIXTURE_DIRECTORY" "$DIR/users.Zvon"
  start_viewer "$DIR" "$CONFIG"
  wait_main_window
  measure_units "$MAIN"
  expect_title "$MAIN" "$(idle_title $RECORDS)"
  # The splash goes by itself once the window is up.
  wait_for "the splash to go" eval '[[ -z $(other_windows "$APP_PID" "$MAIN") ]]'
  activate "$MAIN"
}

# expect_row ROW TEXT: double-clicking the row copies exactly TEXT.
expect_row() {
  clip_mark
  double_click_row "$1"
  expect_clipboard "$2"
}

# enter_file_name DIALOG PATH: the path pasted into the file name field of
# the save dialog (which has the focus), checked there, then Return.
enter_file_name() {
  local dialog=$1 path=$2 deadline=$((SECONDS + E2E_TIMEOUT)) silent=0 field
  activate "$dialog"
  field=$E2E_SENTINEL
  while :; do
    # A first paste, and again when the field holds another text; while
    # the dialog lists a folder for its completion the field may take a
    # moment to answer at all (nothing is selected then), and a paste is
    # made again only when it stays silent.
    if [[ $field != "$path" ]] && { ((silent % 2 == 0)) || [[ $field != "$E2E_SENTINEL" ]]; }; then
      key ctrl+a
      paste_text "$path"
    fi
    # Ctrl+A selects the field's text: read from the primary selection, it
    # leaves the clipboard to the paste.
    primary_mark
    key ctrl+a
    local answer_deadline=$((SECONDS + 3))
    while :; do
      field=$(selection_text primary)
      [[ $field != "$E2E_SENTINEL" ]] && break
      ((SECONDS < answer_deadline)) || break
      sleep 0.1
    done
    [[ $field == "$path" ]] && break
    [[ $field == "$E2E_SENTINEL" ]] && silent=$((silent + 1))
    note "file name field: '$field'"
    ((SECONDS < deadline)) || fail "could not enter $path in the save dialog" "the field holds: $field"
  done
  key End
  key Return
}

# The name boxes (template: surname 50, 41; first name 162, 41; patronymic
# 251, 41; 12 units high), clicked near their left end.
click_surname_box() { click "$MAIN" "$(dlu_x 60)" "$(dlu_y 47)"; }
# The search button (template: 136, 10, 40 x 14).
click_search_button() { click "$MAIN" "$(dlu_x 156)" "$(dlu_y 17)"; }

# ---------------------------------------------------------------------------

journey_start_and_title() {
  open_viewer
  note "base title: $(title "$MAIN")"
  [[ ! -e $CONFIG/Lunavik/Abonix.conf ]] || fail "starting wrote the settings file"

  # F1: the About window; a typed letter closes it, the title stays.
  activate "$MAIN"
  key F1
  wait_other_window "$APP_PID" "$MAIN"
  local about=$WINDOW
  screenshot "about"
  key shift
  # The About window answers no key that it ignores, so nothing shows when
  # it has handled Shift: it is watched for a while instead.
  expect_stays "Shift alone closed the About window" 2 eval '! window_gone "$about"'
  key a
  wait_for "the About window to close on a typed letter" window_gone "$about"
  # The window takes input again after the letter: the list, still empty,
  # takes a double-click; nothing was searched and the title stays idle.
  expect_row 0 ""
  expect_title "$MAIN" "$(idle_title $RECORDS)"

  # The surname fygzxjzs alone, in capitals: the About window again, and
  # the surname box emptied; a click closes it.
  click_surname_box
  type_text FYGZXJZS
  key Return
  wait_other_window "$APP_PID" "$MAIN"
  about=$WINDOW
  local x y w h
  read -r x y w h < <(window_geometry "$about")
  click "$about" $((w / 2)) $((h / 2))
  wait_for "the About window to close on a click" window_gone "$about"
  activate "$MAIN"
  expect_field_empty
}

journey_phone_search() {
  open_viewer
  search_phone 1234567
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 1)"
  expect_row 0 "1234567 Иванов Иван Иванович"

  # A number nobody has: no message, 0 found, an empty list; a double-click
  # on it copies an empty text.
  search_phone 9999999
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 0)"
  # The list takes the double-click after the search: no message box holds
  # the window.
  expect_not "a message box came up" expect_row 0 "" -- window_up "$APP_PID" '^Abonix$'
}

journey_pattern_search() {
  open_viewer
  search_phone '12345??'
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 3)"
  # Rows in record order; empty names stay empty cells.
  expect_row 0 "1234567 Иванов Иван Иванович"
  expect_row 1 "1234500 Петров Сергей "
  expect_row 2 "1234501 Сидоров  Андреевич"

  # "Скопировать все": every result in the order found (last record first),
  # names as stored; and the title back to its idle form.
  clip_mark
  right_click_row 0
  key Cyrillic_ve
  results_text \
    "1234501, сидоров  андреевич" \
    "1234500, петров сергей " \
    "1234567, иванов иван иванович"
  expect_clipboard "$RESULTS_TEXT"
  expect_title "$MAIN" "$(idle_title $RECORDS)"

  # Seven wildcards list every record.
  search_phone '???????'
  expect_title_re "$MAIN" "$(found_title_re $RECORDS $RECORDS)"
  expect_row 0 "1234567 Иванов Иван Иванович"
}

journey_rejected_input() {
  open_viewer
  local text
  # After each message the list, still empty, takes a double-click: the
  # window has handled the search to its end, and the title stays idle.
  for text in 0123456 123456 '1234?a7'; do
    note "phone box: $text"
    search_phone "$text"
    expect_message "$APP_PID" "$MSG_PHONE_FORM"
    expect_row 0 ""
    expect_title "$MAIN" "$(idle_title $RECORDS)"
  done
  search_phone '1??????'
  expect_message "$APP_PID" "$MSG_SIX_WILDCARDS"
  expect_row 0 ""
  expect_title "$MAIN" "$(idle_title $RECORDS)"
  # An empty phone box is rejected the same way.
  search_phone ''
  expect_message "$APP_PID" "$MSG_PHONE_FORM"
  # Fullwidth digits are no digits, nor wildcards that would list everyone.
  click_phone_box
  key Escape
  type_text '１２３４５６７'
  expect_field ctrl+a ctrl+c -- '１２３４５６７'
  key Return
  expect_message "$APP_PID" "$MSG_PHONE_FORM"
  expect_row 0 ""
  expect_title "$MAIN" "$(idle_title $RECORDS)"
}

journey_owner_search_with_completion() {
  open_viewer
  click_phone_box
  key Tab # into the surname box: owner mode

  # Typed letter by letter: each letter completes to the first surname in
  # the list's order that begins with the text, its tail selected.
  type_text и
  expect_field ctrl+c -- "ванов"
  type_text в
  expect_field ctrl+c -- "анов"
  type_text л
  expect_field ctrl+c -- "ев"
  # Backspace removes the completed tail and completes nothing.
  key BackSpace
  expect_no_selection "ивл"
  expect_field ctrl+a ctrl+c -- "ивл"
  key End
  type_text е
  expect_field ctrl+c -- "в"
  key Return
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 1)"
  expect_row 0 "3456789 Ивлев Пётр Сергеевич"

  # A surname that is not in the directory: its message, and the focus in
  # the surname box, which keeps the text.
  click_surname_box
  key ctrl+a
  type_text ьь
  key Return
  expect_message "$APP_PID" "$MSG_NOT_FOUND"
  activate "$MAIN"
  expect_field ctrl+a ctrl+c -- "ьь"

  # The first-name box lists every first name from its first focus.
  key Escape
  key Tab
  type_text а
  expect_field ctrl+c -- "ндрей"
  key Return
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 4)"
  expect_row 0 "7000001 Кузнецов Андрей Викторович"
  expect_row 3 "7000004 Кузнецов Андрей Иванович"

  # A name chosen by a completion counts only while the box shows it.
  # Emptied with Escape and typed anew, the first name is searched as it
  # now reads: not андрей's records again, but the message.
  click "$MAIN" "$(dlu_x 170)" "$(dlu_y 47)"
  key Escape
  type_text цц
  key Return
  expect_message "$APP_PID" "$MSG_NOT_FOUND"
  activate "$MAIN"
  expect_field ctrl+a ctrl+c -- "цц"
  key Escape
  # Completed, then cut back to its first letter with Backspace: the letter
  # alone is searched, and the focus is in the surname box.
  click_surname_box
  type_text к
  expect_field ctrl+c -- "узнецов"
  key BackSpace
  key Return
  expect_message "$APP_PID" "$MSG_NOT_FOUND"
  activate "$MAIN"
  expect_field ctrl+a ctrl+c -- "к"
  expect_row 0 ""
}

journey_surname_end_with_question() {
  open_viewer
  click_phone_box
  # The search-mode box is the fourth stop from the phone box.
  key Tab Tab Tab Tab
  key Down Down Down # "конец фамилии"
  key shift+Tab shift+Tab shift+Tab
  type_text ов
  key Return
  # Two letters: the question first. No searches nothing.
  expect_message "$APP_PID" "$MSG_LONG_SEARCH" Escape
  expect_row 0 ""
  expect_title "$MAIN" "$(idle_title $RECORDS)"

  key Return
  expect_message "$APP_PID" "$MSG_LONG_SEARCH" Return
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 7)"
  # The list: the last matching surname first, each surname's records in
  # record order; the copied text: surnames in directory order, each
  # surname's records from the last one.
  expect_row 0 "7000001 Кузнецов Андрей Викторович"
  expect_row 4 "1234501 Сидоров  Андреевич"
  clip_mark
  right_click_row 0
  key Cyrillic_ve
  results_text \
    "1234567, иванов иван иванович" \
    "1234500, петров сергей " \
    "1234501, сидоров  андреевич" \
    "7000004, кузнецов андрей иванович" \
    "7000003, кузнецов андрей викторович" \
    "7000002, кузнецов андрей викторович" \
    "7000001, кузнецов андрей викторович"
  expect_clipboard "$RESULTS_TEXT"
}

journey_sort_by_header() {
  open_viewer
  search_phone '???????'
  expect_title_re "$MAIN" "$(found_title_re $RECORDS $RECORDS)"
  expect_row 0 "1234567 Иванов Иван Иванович"

  # First click on "Фамилия": ascending; Latin first, then ё, then А-Я.
  click_header "$(surname_column_x)"
  expect_row 0 "5550001 Smith John "
  expect_row 1 "5550002 ёлкин Олег Олегович"
  expect_row 2 "1234567 Иванов Иван Иванович"
  # Second click: descending.
  click_header "$(surname_column_x)"
  expect_row 0 "1234501 Сидоров  Андреевич"
  expect_row 1 "1234500 Петров Сергей "
  # Third click, now on "№": the direction runs on, numbers descending.
  click_header "$(number_column_x)"
  expect_row 0 "7000004 Кузнецов Андрей Иванович"

  # A new search starts the count again: a first click on "№" sorts the
  # numbers descending, the next ascending.
  search_phone '???????'
  expect_row 0 "1234567 Иванов Иван Иванович"
  click_header "$(number_column_x)"
  expect_row 0 "7000004 Кузнецов Андрей Иванович"
  click_header "$(number_column_x)"
  expect_row 0 "1234500 Петров Сергей "
}

journey_copy_row_and_paste() {
  open_viewer
  search_phone '700000?'
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 4)"
  expect_row 2 "7000003 Кузнецов Андрей Викторович"

  # Pasted into the phone box, the copied row leaves its number there (the
  # box takes 7 characters), and Enter finds that one record.
  click_phone_box
  key Escape
  key ctrl+v
  expect_field ctrl+a ctrl+c -- "7000003"
  key End
  key Return
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 1)"
  expect_row 0 "7000003 Кузнецов Андрей Викторович"

  # A double-click below the last row copies an empty text.
  expect_row 3 ""
}

journey_save_all_to_file() {
  open_viewer
  local out=$WORK/out
  mkdir -p "$out"
  search_phone '???????'
  expect_title_re "$MAIN" "$(found_title_re $RECORDS $RECORDS)"

  # "Сохранить все в файл", a name typed without an extension.
  right_click_row 0
  key Cyrillic_ef
  wait_other_window "$APP_PID" "$MAIN"
  local dialog=$WINDOW
  # Qt's standard texts are Russian, whatever the locale.
  [[ $(title "$dialog") == "Сохранить как" ]] ||
    fail "save dialog title" "expected: Сохранить как" "seen:     $(title "$dialog")"
  screenshot "save-dialog"
  enter_file_name "$dialog" "$out/export"
  wait_for "the save dialog to close" window_gone "$dialog"
  results_text \
    "7000004, кузнецов андрей иванович" \
    "7000003, кузнецов андрей викторович" \
    "7000002, кузнецов андрей викторович" \
    "7000001, кузнецов андрей викторович" \
    "5550002, ёлкин олег олегович" \
    "5550001, smith john " \
    "1234501, сидоров  андреевич" \
    "1234500, петров сергей " \
    "3456789, ивлев пётр сергеевич" \
    "2345678, иванова мария петровна" \
    "1234567, иванов иван иванович"
  cp1251_file "$WORK/expected-all.txt" "$RESULTS_TEXT"
  wait_for "export.txt" test -s "$out/export.txt"
  expect_file_bytes "$out/export.txt" "$WORK/expected-all.txt"
  expect_title "$MAIN" "$(idle_title $RECORDS)"
  [[ $(ls -A "$out") == export.txt ]] || fail "the folder holds more than export.txt:" "$(ls -A "$out")"

  # Saving over it asks first; Yes ("Да") replaces the whole content. The
  # dialog opens in the folder of the last save: the bare name lands there.
  search_phone '700000?'
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 4)"
  right_click_row 0
  key Cyrillic_ef
  wait_other_window "$APP_PID" "$MAIN"
  dialog=$WINDOW
  enter_file_name "$dialog" "export.txt"
  wait_other_window "$APP_PID" "$MAIN" "$dialog"
  local question=$WINDOW
  note "overwrite question: $(title "$question")"
  screenshot "overwrite-question"
  activate "$question"
  key alt+Cyrillic_de
  wait_for "the save dialog to close" window_gone "$dialog"
  results_text \
    "7000004, кузнецов андрей иванович" \
    "7000003, кузнецов андрей викторович" \
    "7000002, кузнецов андрей викторович" \
    "7000001, кузнецов андрей викторович"
  cp1251_file "$WORK/expected-4.txt" "$RESULTS_TEXT"
  wait_for "export.txt to be replaced" cmp -s "$out/export.txt" "$WORK/expected-4.txt"
  [[ $(ls -A "$out") == export.txt ]] || fail "the folder holds more than export.txt:" "$(ls -A "$out")"

  # A place where no file can be made: the message, and nothing written
  # or left behind. Past a file, as if it were a folder (root writes into
  # any folder, so a read-only folder is tried only when we are not root).
  local target=$out/export.txt/part.txt
  save_expecting_failure "$target"
  expect_file_bytes "$out/export.txt" "$WORK/expected-4.txt"
  [[ $(ls -A "$out") == export.txt ]] || fail "the folder holds more than export.txt:" "$(ls -A "$out")"
  if (($(id -u) != 0)); then
    mkdir -p "$WORK/read-only"
    chmod 555 "$WORK/read-only"
    save_expecting_failure "$WORK/read-only/export.txt"
    [[ -z $(ls -A "$WORK/read-only") ]] || fail "a file was left in the read-only folder"
  fi
}

# save_expecting_failure PATH: "Сохранить все в файл" to PATH gives the
# message that the export file cannot be saved.
save_expecting_failure() {
  right_click_row 0
  key Cyrillic_ef
  wait_other_window "$APP_PID" "$MAIN"
  enter_file_name "$WINDOW" "$1"
  expect_message "$APP_PID" "$MSG_EXPORT_FAILED"
  [[ ! -e $1 ]] || fail "$1 was written"
}

journey_other_phones_from_menu() {
  open_viewer
  # On an empty list the menu's commands are greyed: the arrow keys still
  # highlight them, each with its prompt in the title, as the platform's
  # menus do, and an accelerator does nothing.
  right_click_row 0
  local menu_windows
  menu_windows=$(other_windows "$APP_PID" "$MAIN")
  key Down
  expect_title "$MAIN" "$(prompt_title $RECORDS "искать другие телефоны этого человека")"
  key Down
  expect_title "$MAIN" "$(prompt_title $RECORDS "скопировать в буфер обмена текущий элемент")"
  # The accelerator of the greyed "Сохранить все в файл" only highlights it.
  key Cyrillic_ef
  # shellcheck disable=SC2086 # one argument per window id
  expect_not "a greyed command of the menu opened a window" \
    expect_title "$MAIN" "$(prompt_title $RECORDS "сохранить в файл все содержимое списка")" -- \
    new_window "$APP_PID" "$MAIN" $menu_windows
  key Escape
  expect_title "$MAIN" "$(idle_title $RECORDS)"

  # The search mode set to "начало фамилии" beforehand.
  click_phone_box
  key Tab Tab Tab Tab Down Down
  search_phone 7000002
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 1)"

  # Each highlighted command shows its prompt in the title; closing the menu
  # brings back the idle title.
  right_click_row 0
  key Down
  expect_title "$MAIN" "$(prompt_title $RECORDS "искать другие телефоны этого человека")"
  key Down
  expect_title "$MAIN" "$(prompt_title $RECORDS "скопировать в буфер обмена текущий элемент")"
  key Down
  expect_title "$MAIN" "$(prompt_title $RECORDS "скопировать в буфер обмена все содержимое списка")"
  key Down
  expect_title "$MAIN" "$(prompt_title $RECORDS "сохранить в файл все содержимое списка")"
  key Escape
  expect_title "$MAIN" "$(idle_title $RECORDS)"

  # "Искать другие телефоны": every number of the row's person.
  right_click_row 0
  key Cyrillic_i
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 3)"
  expect_row 0 "7000001 Кузнецов Андрей Викторович"
  expect_row 1 "7000002 Кузнецов Андрей Викторович"
  expect_row 2 "7000003 Кузнецов Андрей Викторович"

  # The three boxes hold the row's names in lower case.
  click_surname_box
  expect_field ctrl+a ctrl+c -- "кузнецов"
  key Tab
  expect_field ctrl+a ctrl+c -- "андрей"
  key Tab
  expect_field ctrl+a ctrl+c -- "викторович"

  # The search mode is "точный" again: a surname of two letters that no
  # surname begins with (so no list entry is selected) is looked up whole
  # and not found, where "начало фамилии" would have asked first.
  click_surname_box
  key ctrl+a
  type_text ов
  key Return
  expect_message "$APP_PID" "$MSG_NOT_FOUND"
}

journey_escape_and_shift_escape() {
  open_viewer
  # Escape empties the phone box; Enter then rejects the empty box.
  click_phone_box
  type_text 1234567
  key Escape
  expect_field_empty
  key Return
  expect_message "$APP_PID" "$MSG_PHONE_FORM"
  activate "$MAIN"

  # Shift+Escape empties the three name boxes and leaves the phone box.
  click_phone_box
  type_text 1234567
  key Tab
  type_text ив
  key Tab
  type_text и
  key Tab
  type_text и
  expect_field ctrl+a ctrl+c -- "иванович"
  key shift+Escape
  expect_field_empty
  key shift+Tab
  expect_field_empty
  key shift+Tab
  expect_field_empty
  key shift+Tab
  expect_field ctrl+a ctrl+c -- "1234567"

  # Escape in a name box empties that box only.
  key Tab
  type_text ив
  key Tab
  type_text и
  key shift+Tab
  key Escape
  expect_field_empty
  key Tab
  expect_field ctrl+a ctrl+c -- "иван"

  # On the search-mode box, the button and the list Escape clears nothing
  # and never closes the window.
  key Tab Tab # the search-mode box
  key Escape
  key Tab # the search button
  key Escape
  key Tab # the list
  key Escape
  # The list, still empty, takes a double-click after the keys.
  expect_not "Escape closed the window" expect_row 0 "" -- window_gone "$MAIN"
  expect_title "$MAIN" "$(idle_title $RECORDS)"
  # The button still searches: owner mode, first name иван.
  click_search_button
  expect_title_re "$MAIN" "$(found_title_re $RECORDS 1)"
  expect_row 0 "1234567 Иванов Иван Иванович"
}

journey_placement_across_runs() {
  open_viewer
  local settings=$CONFIG/Lunavik/Abonix.conf
  local x y w h left right top bottom

  # Never smaller than the template. The window manager handles the
  # requests in order: once a move asked after the resize shows, the
  # resize has been handled.
  read -r x y w h < <(window_geometry "$MAIN")
  xdotool windowsize "$MAIN" 200 100
  xdotool windowmove "$MAIN" $((x + 40)) $((y + 30))
  wait_for "the window to move" eval '[[ $(window_geometry "$MAIN") != "$x $y "* ]]'
  read -r x y w h < <(window_geometry "$MAIN")
  ((w >= TEMPLATE_W && h >= TEMPLATE_H)) ||
    fail "the window became ${w}x${h}, smaller than its template ${TEMPLATE_W}x${TEMPLATE_H}"

  # Moved and resized through the window manager, then closed with Alt+F4.
  xdo_sync windowsize --sync "$MAIN" 700 420
  xdo_sync windowmove --sync "$MAIN" 100 150
  local normal
  normal=$(window_geometry "$MAIN")
  read -r x y w h <<<"$normal"
  read -r left right top bottom < <(frame_extents "$MAIN")
  note "window at $normal, frame $left $right $top $bottom"
  activate "$MAIN"
  key alt+F4
  wait_exit "$APP_PID"
  ((EXIT_STATUS == 0)) || fail "closing the window ended the viewer with status $EXIT_STATUS"
  [[ -f $settings ]] || fail "closing the window wrote no settings file"
  local expected_stored="$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom)) 0"
  local stored
  stored_placement() {
    echo "$(settings_value "$settings" x) $(settings_value "$settings" y)" \
      "$(settings_value "$settings" w) $(settings_value "$settings" h)" \
      "$(settings_value "$settings" z)"
  }
  stored=$(stored_placement)
  [[ $stored == "$expected_stored" ]] ||
    fail "stored placement (x y w h z, outer rectangle)" "expected: $expected_stored" "seen:     $stored"

  # Started again: the window where it was, as large as it was.
  start_viewer "$DIR" "$CONFIG"
  wait_main_window
  expect_title "$MAIN" "$(idle_title $RECORDS)"
  local seen
  wait_geometry() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
      seen=$(window_geometry "$MAIN")
      [[ $seen == "$1" ]] && return 0
      ((SECONDS < deadline)) || fail "window after a new start (x y width height)" "expected: $1" "seen:     $seen"
      sleep 0.2
    done
  }
  wait_geometry "$normal"

  # Maximised with a double-click on its title bar, then closed: what is
  # stored is the rectangle it had before, and z = 1.
  normal=$(window_geometry "$MAIN")
  read -r x y w h <<<"$normal"
  read -r left right top bottom < <(frame_extents "$MAIN")
  expected_stored="$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom)) 1"
  xdotool mousemove $((x + 60)) $((y - top / 2)) click --repeat 2 --delay 80 1
  wait_for "the window to be maximised" is_maximised "$MAIN"
  screenshot "maximised"
  activate "$MAIN"
  key alt+F4
  wait_exit "$APP_PID"
  stored=$(stored_placement)
  [[ $stored == "$expected_stored" ]] ||
    fail "stored placement of a maximised window" "expected: $expected_stored" "seen:     $stored"

  # Started again: maximised; restored, the window where it was.
  start_viewer "$DIR" "$CONFIG"
  wait_main_window
  wait_for "the window to open maximised" is_maximised "$MAIN"
  local mx my
  read -r mx my _ < <(window_geometry "$MAIN")
  xdotool mousemove $((mx + 60)) $((my - top / 2)) click --repeat 2 --delay 80 1
  wait_for "the window to be restored" eval '! is_maximised "$MAIN"'
  wait_geometry "$normal"
  activate "$MAIN"
  key alt+F4
  wait_exit "$APP_PID"
  stored=$(stored_placement)
  expected_stored="${expected_stored% 1} 0"
  [[ $stored == "$expected_stored" ]] ||
    fail "stored placement after restoring" "expected: $expected_stored" "seen:     $stored"
}

# expect_load_failure CASE TEXT [COMMAND...]: the viewer, started beside the
# directory file that COMMAND FILE writes (none without a command), shows
# TEXT (any text when TEXT is "*") in a message box captioned "Abonix", and
# once it is closed ends with a non-zero status, without having shown its
# window and without writing settings.
expect_load_failure() {
  local case_dir=$WORK/$1 text=$2
  shift 2
  install_viewer "$case_dir"
  (($# == 0)) || "$@" "$case_dir/users.Zvon"
  start_viewer "$case_dir" "$case_dir/config"
  if [[ $text == "*" ]]; then
    read_message "$APP_PID"
    [[ -n $MESSAGE_TEXT ]] || fail "the message box has no text"
    note "message: $(printf '%q' "$MESSAGE_TEXT")"
  else
    read_message "$APP_PID"
    [[ $MESSAGE_TEXT == "$text" ]] ||
      fail "message text" "expected: $(printf '%q' "$text")" "seen:     $(printf '%q' "$MESSAGE_TEXT")"
  fi
  [[ -z $(find_window "$APP_PID" '^Zvon ') ]] || fail "the main window is on the screen with the message"
  close_message Return
  wait_exit "$APP_PID"
  ((EXIT_STATUS != 0)) || fail "the viewer exited with status 0 after a failed load"
  [[ ! -e $case_dir/config/Lunavik/Abonix.conf ]] || fail "a failed start wrote the settings file"
}

# system_directory_file: the last place the viewer looks, as its help names it.
system_directory_file() { "$ABONIX_BIN" --help | tail -n 1 | sed 's/^ *//'; }

journey_missing_directory() {
  # Found nowhere: the message names each place looked at, in order. What
  # is no file (a FIFO, a folder) in the file's place counts as none, and a
  # FIFO without a writer does not hold the start.
  local system case folder
  system=$(system_directory_file)
  [[ $system == /*/users.Zvon ]] || fail "abonix --help names no system directory file: $system"
  [[ ! -e $system ]] || fail "$system exists on this machine: the viewer would load it"
  for case in missing fifo folder; do
    mkdir -p "$WORK/$case"
    folder=$(cd "$WORK/$case" && pwd -P)
    local message="Can't load database file${LF}$folder/users.Zvon${LF}$WORK/home/.local/share/abonix/users.Zvon${LF}$system"
    note "$case"
    case $case in
      missing) expect_load_failure missing "$message" ;;
      fifo) expect_load_failure fifo "$message" mkfifo ;;
      folder) expect_load_failure folder "$message" mkdir ;;
    esac
  done
}

write_bytes() { printf '%b' "$1" >"$2"; }
write_cut_fixture() { head -c 60 "$FIXTURE_DIRECTORY" >"$1"; }

journey_damaged_directory() {
  note "3 bytes"
  expect_load_failure short "Wrong format of database file" write_bytes 'Zvo'
  note "magic alone"
  expect_load_failure magic "Wrong version of database file" write_bytes 'Zvon'
  note "version 3"
  expect_load_failure version3 "Old version of database file${LF}use convertor first!" \
    write_bytes 'Zvon\003\000\000'
  note "version 5"
  expect_load_failure version5 "Wrong version of database file" write_bytes 'Zvon\005\000\000'
  note "a directory cut short"
  expect_load_failure cut "*" write_cut_fixture
}

# write_directory FILE RECORDS: a directory of the fixture's first RECORDS
# subscribers, written by the tool.
# shellcheck disable=SC2154 # here and zvon are run.sh's
write_directory() {
  head -n $(($2 + 1)) "$here/fixture.csv" >"$WORK/part.csv"
  "$zvon" build -o "$1" "$WORK/part.csv" >/dev/null || fail "zvon build $1"
}

journey_open_file_by_name() {
  # The viewer has a directory of 3 subscribers beside it; the one named on
  # its command line, in another folder and by a relative name, has 11.
  DIR=$WORK/viewer
  CONFIG=$WORK/config
  install_viewer "$DIR"
  write_directory "$DIR/users.Zvon" 3
  mkdir -p "$WORK/documents/phones"
  cp "$FIXTURE_DIRECTORY" "$WORK/documents/phones/Справочник 2024.zvon"
  start_viewer "$DIR" "$CONFIG" "$WORK/documents" "phones/Справочник 2024.zvon"
  wait_main_window
  expect_title "$MAIN" "$(idle_title $RECORDS)"

  # The window's class is the one the desktop entry names, so that docks
  # tie the window to the entry.
  local wm_class entry_class
  wm_class=$(xprop -id "$MAIN" WM_CLASS)
  entry_class=$(sed -n 's/^StartupWMClass=//p' "$here/../dist/abonix.desktop")
  note "$wm_class; StartupWMClass=$entry_class"
  [[ -n $entry_class && $wm_class == *", \"$entry_class\"" ]] ||
    fail "window class" "expected: $entry_class" "seen:     $wm_class"

  # The window's icon carries the installed icon's images, each size up to
  # 128 pixels (Qt hands X11 none larger: the 256-pixel image stays out).
  local icon_sizes expected_sizes size
  icon_sizes=$(xprop -id "$MAIN" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | xargs)
  note "window icon: $icon_sizes"
  for size in 16 32 48 64 128; do
    expected_sizes+="Icon ($size x $size)"$'\n'
  done
  expected_sizes=$(sort -u <<<"$expected_sizes" | xargs)
  [[ $icon_sizes == "$expected_sizes" ]] ||
    fail "window icon sizes" "expected: $expected_sizes" "seen:     $icon_sizes"

  activate "$MAIN"
  key alt+F4
  wait_exit "$APP_PID"
  ((EXIT_STATUS == 0)) || fail "the viewer ended with status $EXIT_STATUS"

  # A named file that is missing is reported, alone; the one beside the
  # viewer is not opened in its stead.
  start_viewer "$DIR" "$CONFIG" "$WORK/documents" "phones/nothing.Zvon"
  expect_message "$APP_PID" "Can't load database file${LF}$WORK/documents/phones/nothing.Zvon"
  wait_exit "$APP_PID"
  ((EXIT_STATUS != 0)) || fail "the viewer exited with status 0 after a failed load"
}

journey_directory_in_data_folder() {
  # Nothing beside the viewer: the directory in the user's data folder
  # ($XDG_DATA_HOME/abonix) is the one loaded.
  DIR=$WORK/viewer
  CONFIG=$WORK/config
  install_viewer "$DIR"
  mkdir -p "$WORK/home/.local/share/abonix"
  write_directory "$WORK/home/.local/share/abonix/users.Zvon" 5
  start_viewer "$DIR" "$CONFIG"
  wait_main_window
  expect_title "$MAIN" "$(idle_title 5)"

  # A file beside the viewer comes first.
  activate "$MAIN"
  key alt+F4
  wait_exit "$APP_PID"
  write_directory "$DIR/USERS.ZVON" 2
  start_viewer "$DIR" "$CONFIG"
  wait_main_window
  expect_title "$MAIN" "$(idle_title 2)"
}
