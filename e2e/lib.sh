# shellcheck shell=bash disable=SC2016,SC2034,SC2153 # values and WORK are shared with run.sh and journeys.sh
# Helpers of the end-to-end journeys: an X session of our own (Xvfb and
# openbox), the viewer started as a user starts it, and everything a person
# does or sees, through xdotool, xclip and xwininfo. Sourced by run.sh.
#
# Conventions:
#   - a journey runs in a subshell; every process it starts goes through
#     `spawn`, and the journey's EXIT trap ends exactly those, by pid;
#   - `fail` ends the journey at the first wrong observation, with what was
#     expected and what was seen, and a screenshot when `import` is there;
#   - nothing waits for a fixed time: every wait polls every 0.1 s until
#     what it waits for holds, and fails once E2E_TIMEOUT seconds have
#     passed; a gesture returns at once (the viewer takes its input in
#     order), and the next observation waits for its effect;
#   - a check that something did NOT happen (`expect_not`) first waits for a
#     sign that the viewer has handled the input in question: the effect of
#     a later input, which the viewer can only show once it has handled the
#     earlier one.

E2E_TIMEOUT=${ABONIX_E2E_TIMEOUT:-20}
# A text that nothing in the program ever copies: put on the clipboard
# before a gesture, it shows whether the gesture copied anything.
E2E_SENTINEL="abonix-e2e: nothing was copied"

# ---- messages ----

note() { printf '      %s\n' "$*"; }

# fail MESSAGE...: report the failed observation and end the journey.
fail() {
  printf '      FAIL: %s\n' "$1" >&2
  shift
  local line
  for line in "$@"; do printf '        %s\n' "$line" >&2; done
  if [[ -n ${APP_PID:-} ]] && ! kill -0 "$APP_PID" 2>/dev/null; then
    wait "$APP_PID" 2>/dev/null
    printf '        (the viewer had ended, status %d)\n' "$?" >&2
    forget_pid "$APP_PID"
  fi
  screenshot "failed"
  exit 1
}

# ---- processes ----

JOURNEY_PIDS=()

# spawn COMMAND...: start a process in the background and remember its pid
# in SPAWNED_PID and in the journey's list. Never call it inside $(...).
spawn() {
  "$@" &
  SPAWNED_PID=$!
  JOURNEY_PIDS+=("$SPAWNED_PID")
}

# end_pids PID...: ask each process to end, wait up to 3 s, then kill it.
end_pids() {
  local pid
  for pid in "$@"; do kill -TERM "$pid" 2>/dev/null; done
  local deadline=$((SECONDS + 3))
  for pid in "$@"; do
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 0
}

# forget_pid PID: a process that has ended and been waited for leaves the
# list, so that its number, free again, is never signalled.
forget_pid() {
  local kept=() pid
  for pid in "${JOURNEY_PIDS[@]}"; do [[ $pid == "$1" ]] || kept+=("$pid"); done
  JOURNEY_PIDS=("${kept[@]}")
}

end_journey_processes() {
  ((${#JOURNEY_PIDS[@]} == 0)) || end_pids "${JOURNEY_PIDS[@]}"
  JOURNEY_PIDS=()
}

# wait_exit PID: wait up to E2E_TIMEOUT for the process to end; its status
# goes to EXIT_STATUS. Fails when it does not end.
wait_exit() {
  local pid=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$pid" 2>/dev/null; do
    # A child that has ended but is not reaped yet still answers kill -0.
    if [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* ]]; then break; fi
    ((SECONDS < deadline)) || fail "process $pid did not end within ${E2E_TIMEOUT} s"
    sleep 0.1
  done
  wait "$pid"
  EXIT_STATUS=$?
  forget_pid "$pid"
}

# ---- the X session ----

# start_session WORK_DIR: Xvfb on a display it picks itself, and openbox.
# Sets DISPLAY and SESSION_PIDS; stop_session ends them.
start_session() {
  local work=$1
  local display_file=$work/display
  : >"$display_file"
  # -displayfd: the server takes the first free display and writes its number.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$display_file" >"$work/xvfb.log" 2>&1 &
  SESSION_PIDS=($!)
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while ! grep -q '^[0-9]' "$display_file"; do
    if ! kill -0 "${SESSION_PIDS[0]}" 2>/dev/null || ((SECONDS >= deadline)); then
      echo "Xvfb did not start:" >&2
      cat "$work/xvfb.log" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$display_file")"
  export DISPLAY

  # Cyrillic letters on keys of their own. Without them xdotool lends a spare
  # key to each letter as it types it, and a program that has not yet seen
  # the changed keyboard map can lose that keystroke.
  if command -v xmodmap >/dev/null; then
    local letters=(a be ve ghe de ie io zhe ze i shorti ka el em en o pe er es te u ef ha tse che
                   sha shcha hardsign yeru softsign e yu ya)
    local keycode=200 letter expressions=()
    for letter in "${letters[@]}"; do
      expressions+=(-e "keycode $keycode = Cyrillic_$letter Cyrillic_${letter^^}")
      keycode=$((keycode + 1))
    done
    xmodmap "${expressions[@]}"
  fi

  # openbox with its system configuration only: no user settings.
  mkdir -p "$work/openbox-config"
  XDG_CONFIG_HOME=$work/openbox-config openbox >"$work/openbox.log" 2>&1 &
  SESSION_PIDS+=($!)
  deadline=$((SECONDS + E2E_TIMEOUT))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ((SECONDS >= deadline)); then
      echo "openbox did not start:" >&2
      cat "$work/openbox.log" >&2
      return 1
    fi
    sleep 0.1
  done
}

stop_session() {
  ((${#SESSION_PIDS[@]} == 0)) || end_pids "${SESSION_PIDS[@]}"
  SESSION_PIDS=()
}

# screenshot NAME: the whole screen into the artifacts folder, when
# ImageMagick's import is installed. Evidence only; nothing compares it.
screenshot() {
  [[ -n ${ARTIFACTS:-} ]] && command -v import >/dev/null || return 0
  import -window root "$ARTIFACTS/${JOURNEY:-session}-$1.png" 2>/dev/null || true
}

# ---- waiting ----

# wait_for DESCRIPTION COMMAND...: poll the command until it succeeds.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# expect_not WHAT SIGN... -- THING...: a check that something did not
# happen. SIGN is a positive observation (it waits, and fails at the
# deadline) that the viewer can only make once it has handled the input in
# question: the effect of a later, harmless input, since the viewer handles
# its input in order. Only then is THING tested: it must not hold, or the
# journey fails with WHAT and what THING printed.
expect_not() {
  local what=$1 sign=() seen
  shift
  while [[ $1 != -- ]]; do
    sign+=("$1")
    shift
  done
  shift
  "${sign[@]}"
  if seen=$("$@"); then fail "$what" "$seen"; fi
  return 0
}

# expect_stays WHAT SECONDS COMMAND...: the command holds all the time for
# SECONDS, or the journey fails with WHAT. Only where the viewer shows no
# sign of having handled an input (see expect_not): a viewer slower than
# SECONDS passes it without having handled the input.
expect_stays() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    "$@" || fail "$what"
    sleep 0.1
  done
}

# xdo_sync XDOTOOL_ARGUMENT...: an xdotool command with --sync, which waits
# for the window manager without a limit of its own, within the deadline.
xdo_sync() {
  timeout "$E2E_TIMEOUT" xdotool "$@"
}

# ---- the viewer ----

# install_viewer DIR: a folder with a copy of the built viewer, as a user
# would have it; the directory file is the journey's business.
install_viewer() {
  mkdir -p "$1"
  cp "$ABONIX_BIN" "$1/abonix"
}

# start_viewer DIR CONFIG_HOME [FOLDER [ARGUMENT...]]: start DIR/abonix as
# from a desktop: a clean environment, settings under CONFIG_HOME, the
# current folder FOLDER (DIR unless given), the arguments given. Sets
# APP_PID. The viewer's output goes to DIR/abonix.log.
start_viewer() {
  local dir=$1 config=$2 folder=${3:-$1}
  shift 2
  (($# == 0)) || shift
  mkdir -p "$config" "$WORK/runtime" "$WORK/home"
  chmod 700 "$WORK/runtime"
  spawn env -i \
    PATH=/usr/local/bin:/usr/bin:/bin \
    DISPLAY="$DISPLAY" \
    HOME="$WORK/home" \
    LANG=C.UTF-8 \
    XDG_CONFIG_HOME="$config" \
    XDG_RUNTIME_DIR="$WORK/runtime" \
    XDG_DATA_HOME="$WORK/home/.local/share" \
    XDG_CACHE_HOME="$WORK/home/.cache" \
    QT_QPA_PLATFORM=xcb \
    bash -c 'cd "$1" && shift && exec "$@"' abonix "$folder" "$dir/abonix" "$@" >"$dir/abonix.log" 2>&1
  APP_PID=$SPAWNED_PID
}

# find_window PID REGEX: the ids of the visible windows of the process whose
# title matches the extended regular expression (case-insensitive, as
# xdotool matches).
find_window() {
  xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null
}

# wait_window PID REGEX: wait for such a window; its id goes to WINDOW.
wait_window() {
  local pid=$1 regex=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  WINDOW=
  while :; do
    WINDOW=$(find_window "$pid" "$regex" | head -n 1)
    [[ -n $WINDOW ]] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the viewer ended before a window matching '$regex' appeared"
    ((SECONDS < deadline)) || fail "no window matching '$regex' within ${E2E_TIMEOUT} s"
    sleep 0.1
  done
}

# wait_main_window: the main window of APP_PID, titled "Zvon ..."; its id
# goes to MAIN, and the keyboard focus to it.
wait_main_window() {
  wait_window "$APP_PID" '^Zvon '
  MAIN=$WINDOW
  activate "$MAIN"
}

activate() {
  xdo_sync windowactivate --sync "$1" >/dev/null 2>&1 || xdo_sync windowfocus --sync "$1"
}

title() { xdotool getwindowname "$1" 2>/dev/null; }

window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# window_up PID REGEX: the process shows a window whose title matches; it
# prints their ids.
window_up() {
  local windows
  windows=$(find_window "$1" "$2")
  echo "windows: $windows"
  [[ -n $windows ]]
}

# expect_title WINDOW TEXT: the title becomes exactly TEXT.
expect_title() {
  local window=$1 expected=$2 deadline=$((SECONDS + E2E_TIMEOUT)) seen
  while :; do
    seen=$(title "$window")
    [[ $seen == "$expected" ]] && return 0
    ((SECONDS < deadline)) || fail "window title" "expected: $expected" "seen:     $seen"
    sleep 0.1
  done
}

# expect_title_re WINDOW REGEX: the title comes to match the regex (bash =~).
expect_title_re() {
  local window=$1 regex=$2 deadline=$((SECONDS + E2E_TIMEOUT)) seen
  while :; do
    seen=$(title "$window")
    [[ $seen =~ $regex ]] && return 0
    ((SECONDS < deadline)) || fail "window title" "expected to match: $regex" "seen: $seen"
    sleep 0.1
  done
}

# The titles of a directory of RECORDS records (texts of the window title).
idle_title() { printf 'Zvon (%d записей) - справочник мобильных телефонов' "$1"; }
# found_title_re RECORDS FOUND: the title after a search, any time in ms.
found_title_re() { printf '^Zvon \\(%d записей\\): найдено %d \\([0-9]+ мс\\)$' "$1" "$2"; }
prompt_title() { printf 'Zvon (%d записей) - %s' "$1" "$2"; }

# ---- geometry ----

# window_geometry WINDOW: "x y width height" of the client area on the
# screen, as xwininfo gives it.
window_geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF}
    /^ *Height:/ {h = $NF}
    END {print x, y, w, h}'
}

# frame_extents WINDOW: "left right top bottom" of the window manager's frame.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}

window_state() { xprop -id "$1" _NET_WM_STATE; }
is_maximised() {
  local state
  state=$(window_state "$1")
  [[ $state == *_NET_WM_STATE_MAXIMIZED_VERT* && $state == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]
}

# The main window's controls stand where its template puts them, in dialog
# units converted with the base units of the window font. measure_units
# takes the base units from the window's size at a first start (the template
# is 320 x 153 units); the positions below follow from them.
measure_units() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  UNIT_X=$((w * 4 / 320))
  UNIT_Y=$(((h * 8 + 76) / 153))
  ((UNIT_X > 0 && UNIT_Y > 0)) || fail "cannot take base units from a ${w}x${h} window"
  TEMPLATE_W=$w
  TEMPLATE_H=$h
}
dlu_x() { echo $(($1 * UNIT_X / 4)); }
dlu_y() { echo $(($1 * UNIT_Y / 8)); }

# The results list (template: 9, 72): its header and rows are one text line
# and 4 pixels high each.
list_row_height() { echo $((UNIT_Y + 4)); }
header_y() { echo $(($(dlu_y 72) + 1 + $(list_row_height) / 2)); }
row_y() { echo $(($(dlu_y 72) + 1 + $(list_row_height) * ($1 + 1) + $(list_row_height) / 2)); }
# Columns: "№" is 80 pixels wide, the name columns at least 40.
number_column_x() { echo $(($(dlu_x 9) + 1 + 30)); }
surname_column_x() { echo $(($(dlu_x 9) + 1 + 80 + 20)); }
# The phone box (template: 75, 11, 42 x 12).
phone_box_x() { dlu_x 96; }
phone_box_y() { dlu_y 17; }

# ---- mouse and keyboard ----

# click WINDOW X Y [BUTTON [COUNT]]: a click at a point of the window. The
# pointer rests a moment where it arrived before the button goes down, and
# the clicks of a double-click come 80 ms apart, as a hand makes them.
click() {
  local window=$1 x=$2 y=$3 button=${4:-1} count=${5:-1}
  xdotool mousemove --window "$window" "$x" "$y" sleep 0.1 \
    click --repeat "$count" --delay 80 "$button"
}

# key KEY...: the keys pressed one after the other, 60 ms apart.
key() { xdotool key --delay 60 "$@"; }

# type_text TEXT: typed as a person types, Cyrillic included.
type_text() { xdotool type --delay 80 -- "$1"; }

click_phone_box() { click "$MAIN" "$(phone_box_x)" "$(phone_box_y)"; }
click_header() { click "$MAIN" "$1" "$(header_y)"; }
double_click_row() { click "$MAIN" "$(surname_column_x)" "$(row_y "$1")" 1 2; }
right_click_row() { click "$MAIN" "$(surname_column_x)" "$(row_y "$1")" 3; }

# search_phone TEXT: the phone box emptied, TEXT typed, Enter.
search_phone() {
  click_phone_box
  key Escape
  type_text "$1"
  key Return
}

# ---- clipboard ----

# selection_text SELECTION: the text of the clipboard or the primary
# selection, as a program pasting it gets it (empty when nobody serves it).
selection_text() { timeout 5 xclip -o -selection "$1" 2>/dev/null; }

# serve_selection SELECTION TEXT: TEXT on the selection, served by an xclip
# of ours until another program takes the selection over.
serve_selection() {
  local file=$WORK/serve-$1
  printf '%s' "$2" >"$file"
  spawn xclip -quiet -selection "$1" -i "$file" >/dev/null 2>&1
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ $(selection_text "$1") == "$2" ]]; do
    ((SECONDS < deadline)) || fail "could not put a text on the $1 selection"
    sleep 0.1
  done
}

# clip_mark: the sentinel on the clipboard, until the viewer takes it over.
clip_mark() { serve_selection clipboard "$E2E_SENTINEL"; }

# primary_mark: the sentinel on the primary selection, which a field takes
# over when text is selected in it (Ctrl+A, Shift+arrows).
primary_mark() { serve_selection primary "$E2E_SENTINEL"; }

# expect_primary TEXT: the primary selection comes to hold exactly TEXT.
expect_primary() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) seen
  while :; do
    seen=$(selection_text primary)
    [[ $seen == "$1" ]] && return 0
    ((SECONDS < deadline)) || fail "text selected in the field" "expected: $1" "seen:     $seen"
    sleep 0.1
  done
}

# clipboard_taken: the clipboard holds another text than the sentinel now;
# it prints that text.
clipboard_taken() {
  local seen
  seen=$(selection_text clipboard)
  printf 'copied: %q' "$seen"
  [[ $seen != "$E2E_SENTINEL" ]]
}

# paste_text TEXT: TEXT put on the clipboard and pasted with Ctrl+V into the
# focused field, in one piece (typed into a file dialog, letters can be
# lost while its completion list opens).
paste_text() {
  serve_selection clipboard "$1"
  key ctrl+v
}

# clip_save FILE: the clipboard's text, as a program pasting it gets it.
clip_save() {
  timeout 5 xclip -o -selection clipboard >"$1" 2>/dev/null || : >"$1"
}

# expect_clipboard TEXT: the clipboard holds exactly TEXT (UTF-8), byte for
# byte; it is read once the sentinel has gone.
expect_clipboard() {
  local expected=$1 got=$WORK/clipboard.got want=$WORK/clipboard.want
  printf '%s' "$expected" >"$want"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while :; do
    clip_save "$got"
    cmp -s "$got" "$want" && return 0
    if ((SECONDS >= deadline)); then
      local seen
      seen=$(cat "$got"; printf x)
      fail "clipboard text" "expected: $(printf '%q' "$expected")" \
        "seen:     $(printf '%q' "${seen%x}")"
    fi
    sleep 0.1
  done
}

# copy_field_text KEYS...: the text that the focused field copies with the
# given keys (ctrl+c: the selection; ctrl+a ctrl+c: the whole text), into
# FIELD_TEXT: the first text other than the sentinel within E2E_TIMEOUT,
# else the sentinel.
copy_field_text() {
  clip_mark
  key "$@"
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while :; do
    FIELD_TEXT=$(selection_text clipboard)
    [[ $FIELD_TEXT != "$E2E_SENTINEL" ]] && return 0
    ((SECONDS < deadline)) || return 0
    sleep 0.1
  done
}

# expect_field KEYS... -- TEXT: the focused field copies exactly TEXT.
expect_field() {
  local keys=()
  while [[ $1 != -- ]]; do keys+=("$1"); shift; done
  shift
  copy_field_text "${keys[@]}"
  [[ $FIELD_TEXT == "$1" ]] ||
    fail "text copied from the field with ${keys[*]}" "expected: $1" "seen:     $FIELD_TEXT"
}

# The character typed into a field as a sign (no name or number begins
# with it, so nothing completes it) and taken out again.
E2E_MARK_CHAR=0

# expect_field_empty: Ctrl+A, Ctrl+C in the focused field copies nothing.
# The sign that the field has handled those keys: the mark typed at the
# end of the field and Ctrl+A then select the mark alone, which shows as
# well that the field held nothing else; Backspace takes the mark out.
expect_field_empty() {
  clip_mark
  primary_mark
  key ctrl+a ctrl+c End
  type_text "$E2E_MARK_CHAR"
  key ctrl+a
  expect_not "the field should be empty, but Ctrl+A, Ctrl+C copied a text" \
    expect_primary "$E2E_MARK_CHAR" -- clipboard_taken
  key BackSpace
}

# expect_no_selection: nothing is selected in the focused field: Ctrl+C
# copies nothing. The sign that the field has handled the key: Ctrl+A then
# selects its whole text, TEXT.
expect_no_selection() {
  clip_mark
  primary_mark
  key ctrl+c ctrl+a
  expect_not "a text was selected in the field: Ctrl+C copied it" \
    expect_primary "$1" -- clipboard_taken
}

# ---- message boxes ----

# message_text WINDOW: the text of a message box, selected with the mouse
# as a person selects it (its text can be selected by dragging over it) and
# read from the primary selection. The drag starts at the top left of the
# text, right of the icon; a few starting points are tried, each for
# E2E_DRAG_WAIT seconds (which is longer than the double-click time, so the
# next press is a click of its own).
E2E_DRAG_WAIT=3
message_text() {
  local window=$1 x y w h
  read -r x y w h < <(window_geometry "$window")
  local start_x start_y step deadline
  for start_y in 12 16 20 24 8 28; do
    for start_x in 62 58 66 70 54 76; do
      primary_mark
      # The pointer moves in steps, as a hand drags.
      xdotool mousemove --window "$window" "$start_x" "$start_y" sleep 0.1 mousedown 1
      for step in 1 2 3 4 5 6; do
        xdotool mousemove --window "$window" $((start_x + (w - 4 - start_x) * step / 6)) \
          $((start_y + (h - 4 - start_y) * step / 6)) sleep 0.05
      done
      xdotool mouseup 1
      deadline=$((SECONDS + E2E_DRAG_WAIT))
      while :; do
        MESSAGE_TEXT=$(selection_text primary)
        [[ $MESSAGE_TEXT != "$E2E_SENTINEL" && -n $MESSAGE_TEXT ]] && return 0
        ((SECONDS < deadline)) || break
        sleep 0.1
      done
      note "nothing selected by a drag from $start_x,$start_y"
    done
  done
  MESSAGE_TEXT=
  return 1
}

# expect_message PID TEXT [KEY]: a message box captioned "Abonix" comes up
# with exactly TEXT; KEY (Return unless given) closes it. MESSAGE is its
# window id.
expect_message() {
  local pid=$1 expected=$2 answer=${3:-Return}
  read_message "$pid"
  [[ $MESSAGE_TEXT == "$expected" ]] ||
    fail "message text" "expected: $(printf '%q' "$expected")" "seen:     $(printf '%q' "$MESSAGE_TEXT")"
  close_message "$answer"
}

# read_message PID: wait for a message box of the process, check its
# caption "Abonix" and read its text into MESSAGE_TEXT.
read_message() {
  local pid=$1
  wait_window "$pid" '^Abonix$'
  MESSAGE=$WINDOW
  local caption
  caption=$(title "$MESSAGE")
  [[ $caption == Abonix ]] || fail "message box caption" "expected: Abonix" "seen:     $caption"
  screenshot "message"
  message_text "$MESSAGE" || fail "could not select the text of the message box"
}

# close_message KEY: the key pressed in the message box, which must close.
close_message() {
  activate "$MESSAGE"
  key "$1"
  wait_for "the message box to close on $1" window_gone "$MESSAGE"
}


# ---- files ----

# cp1251_file FILE TEXT: TEXT (UTF-8) written as Windows-1251 bytes.
cp1251_file() { printf '%s' "$2" | iconv -f UTF-8 -t CP1251 >"$1"; }

# expect_file_bytes FILE EXPECTED_FILE
expect_file_bytes() {
  [[ -f $1 ]] || fail "file $1 was not written"
  cmp -s "$1" "$2" && return 0
  # From the first byte that differs (cmp counts from 1).
  local first
  first=$(cmp "$2" "$1" 2>&1 | sed -n 's/.* byte \([0-9]*\).*/\1/p')
  first=${first:-1}
  fail "bytes of $1 ($(stat -c %s "$1") bytes, expected $(stat -c %s "$2")), from byte $first on" \
    "expected:" "$(tail -c +"$first" "$2" | head -c 64 | od -An -c)" \
    "seen:" "$(tail -c +"$first" "$1" | head -c 64 | od -An -c)"
}

# settings_value FILE KEY: a value of the [Window] group of the settings file.
settings_value() {
  awk -F= -v key="$2" '
    /^\[/ {group = $0; next}
    group == "[Window]" && $1 == key {print $2; exit}' "$1"
}

# ---- other windows of the viewer ----

# other_windows PID KNOWN...: the visible windows of the process that are not
# among the known ones (the About window, a dialog, a question); pop-ups
# (menus, completion lists), which the window manager does not manage, are
# left out.
other_windows() {
  local pid=$1 window
  shift
  for window in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
    [[ " $* " == *" $window "* ]] && continue
    xwininfo -id "$window" 2>/dev/null | grep -q 'Override Redirect State: no' || continue
    echo "$window"
  done
}

# wait_other_window PID KNOWN...: wait for such a window; its id into WINDOW.
wait_other_window() {
  local pid=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  shift
  while :; do
    WINDOW=$(other_windows "$pid" "$@" | head -n 1)
    [[ -n $WINDOW ]] && return 0
    ((SECONDS < deadline)) || fail "no new window of the viewer came up"
    sleep 0.1
  done
}

# new_window PID KNOWN...: the process shows a window other than the known
# ones (see other_windows); it prints their ids.
new_window() {
  local windows
  windows=$(other_windows "$@")
  echo "windows: $windows"
  [[ -n $windows ]]
}
