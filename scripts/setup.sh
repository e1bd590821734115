#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Abonix need,
# when any of them is missing. As root it runs apt-get; otherwise it prints the
# one command to run and fails.
set -euo pipefail

packages=(
  cmake ninja-build g++
  clang libclang-rt-14-dev            # the fuzzer and the sanitizers
  clang-format                        # the source layout check
  libgtest-dev libgmock-dev           # tests
  libsqlite3-dev                      # benchmarks
  qt6-base-dev                        # the viewer
  qt6-translations-l10n               # Qt's Russian texts in the viewer's standard dialogs
  xvfb xauth xdotool xclip openbox    # the viewer's tests without a display
  x11-utils x11-xserver-utils         # xprop, xwininfo, xmodmap for the end-to-end journeys
  desktop-file-utils appstream        # checks of the desktop entry and the AppStream metainfo
  libxml2-utils shared-mime-info      # xmllint, update-mime-database
  libfile-mimeinfo-perl xdg-utils     # mimetype, xdg-mime: file types as a desktop sees them
  lintian dpkg-dev                    # the Debian package: its checks, its library dependencies
  bash-completion                     # zvon's completion and its test
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "These Debian packages are missing; install them and run this again:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y "${missing[@]}"
