#!/usr/bin/env bash
# shellcheck disable=SC2016,SC2001 # checks run in bash -c with their own arguments
# Checks a Debian package of Abonix on this machine, as docs/install.md
# promises it to a user:
#
#   sudo e2e/check-package.sh abonix_1.2_amd64.deb
#
#   1. installs the package with apt-get (which brings its dependencies);
#   2. checks the installed files: programs, link, folder, menu entry, icon,
#      manual pages;
#   3. makes a directory of 11 subscribers with the installed zvon from
#      e2e/fixture.csv and puts it into the directory folder;
#   4. starts the command of the menu entry's Exec line under Xvfb with
#      openbox, as a desktop would, and reads the window title, which must
#      show the 11 records; closes the window with Alt+F4;
#   5. removes the directory file it put there and the package.
#
# Refuses to run when a package abonix is installed already. Needs root and
# the packages of the end-to-end journeys (xvfb openbox xdotool xclip
# x11-utils). The last line is "N passed, N failed", as in run.sh.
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
link_target=$(readlink "$bindir/users.Zvon" 2>/dev/null)
check "$bindir/users.Zvon is a link into the directory folder ($link_target)" \
  bash -c '[[ -L $1 && $(basename "$2") == users.Zvon && -d $(dirname "$2") ]]' _ "$bindir/users.Zvon" "$link_target"
desktop=/usr/share/applications/abonix.desktop
check "the menu entry names the program in Russian, in Office or Utility" \
  bash -c 'grep -qx "Name\[ru\]=.*" "$1" && grep -qx "Comment\[ru\]=.*" "$1" &&
           grep -Eqx "Categories=.*(Office|Utility);.*" "$1" && grep -qx "Icon=abonix" "$1"' _ "$desktop"
check "the icon is in the hicolor theme" \
  bash -c 'ls /usr/share/icons/hicolor/48x48/apps/abonix.png /usr/share/icons/hicolor/scalable/apps/abonix.svg'
check "the manual pages of abonix and zvon" \
  bash -c 'zcat /usr/share/man/man1/zvon.1.gz | grep -q "^\.TH ZVON 1" &&
           zcat /usr/share/man/man1/abonix.1.gz | grep -q "^\.TH ABONIX 1"'
check "the package's files, as dpkg lists them" \
  bash -c 'dpkg -L abonix | grep -x "$1/abonix" && dpkg -L abonix | grep -x "$1/users.Zvon"' _ "$bindir"

# A directory where the documentation says, made with the installed tool.
directory_file=$link_target
if ! zvon build -o "$directory_file" "$here/fixture.csv" >"$WORK_ROOT/zvon.log" 2>&1; then
  cat "$WORK_ROOT/zvon.log"
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
fi
placed_file=$directory_file

# The menu entry's command, in a desktop session of its own.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
if ! start_session "$WORK_ROOT"; then
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
fi
start_from_menu() {
  (
    JOURNEY=menu-entry
    WORK=$WORK_ROOT/menu-entry
    mkdir -p "$WORK/config" "$WORK/runtime" "$WORK/home"
    chmod 700 "$WORK/runtime"
    trap end_journey_processes EXIT
    # Field codes (%f, %u, ...) would be replaced by a desktop; none is given.
    command_line=$(sed 's/ *%[fFuUick]//g' <<<"$exec_line")
    spawn env -i PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$WORK/home" \
      LANG=C.UTF-8 XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
      QT_QPA_PLATFORM=xcb sh -c "cd / && exec $command_line" >"$WORK/abonix.log" 2>&1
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

echo "$passed passed, $failed failed"
((failed == 0))
