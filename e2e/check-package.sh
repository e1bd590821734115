#!/usr/bin/env bash
# shellcheck disable=SC2016,SC2001 # checks run in bash -c with their own arguments
# Checks a Debian package of Abonix on this machine, as docs/install.md
# promises it to a user:
#
#   sudo e2e/check-package.sh abonix_1.2_amd64.deb
#
#   1. installs the package with apt-get (which brings its dependencies);
#   2. checks the installed files: programs alone in bin/, the folder of the
#      directory file, menu entry, file type, AppStream metainfo, icon,
#      manual pages, bash completion, copyright; and that the desktop knows
#      the file type (xdg-mime) with the viewer as its default;
#   3. makes a directory of 11 subscribers with the installed zvon from
#      e2e/fixture.csv and puts it into the system folder;
#   4. starts the command of the menu entry's Exec line under Xvfb with
#      openbox, as a desktop would, and reads the window title, which must
#      show the 11 records; closes the window with Alt+F4;
#   5. opens a directory of 3 subscribers in another folder through the menu
#      entry with a file, as a file manager does (gtk-launch abonix FILE when
#      gtk-launch is installed, else the Exec line with %f given the file);
#   6. removes the directory file it put there and the package, and checks
#      that the file type went with it.
#
# Refuses to run when a package abonix is installed already. Needs root and
# the packages of the end-to-end journeys (xvfb openbox xdotool xclip
# x11-utils), xdg-utils and libfile-mimeinfo-perl. The last line is
# "N passed, N failed", as in run.sh.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if (($# != 1)) || [[ ! -f $1 ]]; then
  echo "usage: $0 PACKAGE.deb" >&2
  exit 64
fi
package=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if (($(id -u) != 0)); then
  echo "check-package: installing a package needs root" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' abonix 2>/dev/null | grep -q 'install ok installed'; then
  echo "check-package: a package abonix is installed already; remove it first" >&2
  exit 1
fi

source "$here/lib.sh"

WORK_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/abonix-package.XXXXXX")
ARTIFACTS=$WORK_ROOT
SESSION_PIDS=()
placed_file=
installed=0
finish() {
  stop_session
  [[ -z $placed_file ]] || rm -f "$placed_file"
  if ((installed)); then
    echo "check-package: removing the package"
    dpkg -r abonix >"$WORK_ROOT/remove.log" 2>&1 || cat "$WORK_ROOT/remove.log" >&2
  fi
  rm -rf "$WORK_ROOT"
}
trap finish EXIT

passed=0
failed=0
# check DESCRIPTION COMMAND...: one observation, counted.
check() {
  local what=$1
  shift
  if "$@" >"$WORK_ROOT/check.log" 2>&1; then
    passed=$((passed + 1))
    printf 'PASS  %s\n' "$what"
    grep '^seen: ' "$WORK_ROOT/check.log" | sed 's/^/    /'
    true
  else
    failed=$((failed + 1))
    printf 'FAIL  %s\n' "$what"
    sed 's/^/    /' "$WORK_ROOT/check.log"
  fi
}

echo "check-package: installing $package"
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y "$package" >"$WORK_ROOT/install.log" 2>&1; then
  tail -n 30 "$WORK_ROOT/install.log"
  echo "0 passed, 1 failed"
  exit 1
fi
installed=1

# The layout of the package.
check "abonix and zvon are programs on the search path" \
  bash -c 'command -v abonix && command -v zvon && [[ -x $(command -v abonix) ]]'
bindir=$(dirname "$(command -v abonix 2>/dev/null || echo /usr/bin/abonix)")
system_file=$(abonix --help | tail -n 1 | sed 's/^ *//')
check "$bindir holds no users.Zvon; the system folder $(dirname "$system_file") is there" \
  bash -c '[[ ! -e $1/users.Zvon && ! -L $1/users.Zvon && -d $(dirname "$2") ]]' _ "$bindir" "$system_file"
desktop=/usr/share/applications/abonix.desktop
check "the menu entry opens files of the type application/x-zvon, in Office" \
  bash -c 'grep -qx "Name\[ru\]=.*" "$1" && grep -qx "Comment\[ru\]=.*" "$1" &&
           grep -qx "Categories=Office;.*" "$1" && grep -qx "Icon=abonix" "$1" &&
           grep -qx "Exec=abonix %f" "$1" && grep -qx "MimeType=application/x-zvon;" "$1"' _ "$desktop"
check "the file type, AppStream metainfo, bash completion and copyright" \
  bash -c 'ls /usr/share/mime/packages/abonix.xml /usr/share/metainfo/*abonix*.metainfo.xml \
              /usr/share/bash-completion/completions/zvon /usr/share/doc/abonix/copyright'
check "the icon is in the hicolor theme" \
  bash -c 'ls /usr/share/icons/hicolor/48x48/apps/abonix.png /usr/share/icons/hicolor/scalable/apps/abonix.svg'
check "the manual pages of abonix and zvon" \
  bash -c 'zcat /usr/share/man/man1/zvon.1.gz | grep -q "^\.TH ZVON 1" &&
           zcat /usr/share/man/man1/abonix.1.gz | grep -q "^\.TH ABONIX 1"'
check "the package's files, as dpkg lists them" \
  bash -c 'dpkg -L abonix | grep -x "$1/abonix" && ! dpkg -L abonix | grep "$1/users.Zvon"' _ "$bindir"

sample_dir=$WORK_ROOT/samples
mkdir -p "$sample_dir"
printf 'Zvon\004\000\000' >"$sample_dir/some.Zvon"
check "xdg-mime query filetype some.Zvon is application/x-zvon" \
  bash -c '[[ $(xdg-mime query filetype "$1") == application/x-zvon ]] && echo "seen: $(xdg-mime query filetype "$1")"' \
  _ "$sample_dir/some.Zvon"
check "xdg-mime query default application/x-zvon is abonix.desktop" \
  bash -c '[[ $(xdg-mime query default application/x-zvon) == abonix.desktop ]] &&
           echo "seen: $(xdg-mime query default application/x-zvon)"'

# A directory where the documentation says, made with the installed tool.
directory_file=$system_file
if [[ -e $directory_file ]]; then
  echo "check-package: $directory_file exists already; not replacing it" >&2
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
fi
if ! zvon build -o "$directory_file" "$here/fixture.csv" >"$WORK_ROOT/zvon.log" 2>&1; then
  cat "$WORK_ROOT/zvon.log"
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
fi
placed_file=$directory_file

# Another directory, of 3 subscribers, in a folder of its own.
head -n 4 "$here/fixture.csv" >"$WORK_ROOT/three.csv"
other_file="$WORK_ROOT/documents/Справочник.Zvon"
mkdir -p "$WORK_ROOT/documents"
zvon build -o "$other_file" "$WORK_ROOT/three.csv" >"$WORK_ROOT/zvon.log" 2>&1 || cat "$WORK_ROOT/zvon.log"

# The menu entry's command, in a desktop session of its own.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
if ! start_session "$WORK_ROOT"; then
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
fi
desktop_env() {
  mkdir -p "$WORK/config" "$WORK/runtime" "$WORK/home"
  chmod 700 "$WORK/runtime"
  DESKTOP_ENV=(env -i PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$WORK/home"
    LANG=C.UTF-8 XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime"
    QT_QPA_PLATFORM=xcb)
}
start_from_menu() {
  (
    JOURNEY=menu-entry
    WORK=$WORK_ROOT/menu-entry
    trap end_journey_processes EXIT
    desktop_env
    # Without a file a desktop drops the field code %f.
    command_line=$(sed 's/ *%[fFuUick]//g' <<<"$exec_line")
    spawn "${DESKTOP_ENV[@]}" sh -c "cd / && exec $command_line" >"$WORK/abonix.log" 2>&1
    APP_PID=$SPAWNED_PID
    wait_main_window
    expect_title "$MAIN" "$(idle_title 11)"
    echo "seen: window title \"$(title "$MAIN")\""
    key alt+F4
    wait_exit "$APP_PID"
    ((EXIT_STATUS == 0)) || fail "the viewer ended with status $EXIT_STATUS"
  )
}
check "the menu entry's command (Exec=$exec_line) starts the viewer on $directory_file" start_from_menu

open_with_file() {
  (
    JOURNEY=open-file
    WORK=$WORK_ROOT/open-file
    trap end_journey_processes EXIT
    desktop_env
    if command -v gtk-launch >/dev/null; then
      echo "seen: gtk-launch abonix \"$other_file\""
      "${DESKTOP_ENV[@]}" gtk-launch abonix "$other_file" >"$WORK/launch.log" 2>&1 ||
        fail "gtk-launch failed: $(cat "$WORK/launch.log")"
    else
      # The Exec line as a desktop runs it, with %f replaced by the file.
      echo "seen: $exec_line with %f = \"$other_file\""
      local words word command=()
      read -r -a words <<<"$exec_line"
      for word in "${words[@]}"; do
        [[ $word == %f ]] && command+=("$other_file") || command+=("$word")
      done
      spawn "${DESKTOP_ENV[@]}" "${command[@]}" >"$WORK/abonix.log" 2>&1
    fi
    # gtk-launch starts the viewer apart from this script: its window tells its process.
    local deadline=$((SECONDS + E2E_TIMEOUT))
    MAIN=
    while [[ -z $MAIN ]]; do
      MAIN=$(xdotool search --onlyvisible --name '^Zvon ' 2>/dev/null | head -n 1)
      ((SECONDS < deadline)) || fail "no viewer window within ${E2E_TIMEOUT} s"
      sleep 0.1
    done
    APP_PID=$(xdotool getwindowpid "$MAIN")
    [[ " ${JOURNEY_PIDS[*]} " == *" $APP_PID "* ]] || JOURNEY_PIDS+=("$APP_PID")
    activate "$MAIN"
    expect_title "$MAIN" "$(idle_title 3)"
    echo "seen: window title \"$(title "$MAIN")\""
    key alt+F4
    wait_for "the viewer to end" eval '! kill -0 "$APP_PID" 2>/dev/null || [[ $(ps -o stat= -p "$APP_PID") == Z* ]]'
    forget_pid "$APP_PID"
  )
}
check "the menu entry with a file opens that file ($other_file)" open_with_file

# Removal: the directory file placed here first, then the package.
rm -f "$placed_file"
placed_file=
removed() {
  dpkg -r abonix || return 1
  installed=0
  [[ ! -e /usr/bin/abonix && ! -e /usr/share/mime/packages/abonix.xml ]] || return 1
  local type
  type=$(xdg-mime query filetype "$sample_dir/some.Zvon")
  echo "seen: after removal some.Zvon is $type"
  [[ $type != application/x-zvon ]]
}
check "the package removes cleanly, its file type with it" removed

echo "$passed passed, $failed failed"
((failed == 0))
