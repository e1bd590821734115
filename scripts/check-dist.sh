#!/usr/bin/env bash
# Checks what the installation puts on a system against the rules of the
# Linux desktop and of Debian:
#
#   scripts/check-dist.sh BUILD_DIR
#
#   1. stages `cmake --install BUILD_DIR --prefix /usr` in BUILD_DIR/dist-stage;
#      bin/ must hold programs alone;
#   2. desktop-file-validate on the desktop entry;
#   3. appstreamcli validate --no-net on the AppStream metainfo;
#   4. xmllint on the MIME type and the metainfo; update-mime-database on the
#      staged type, then the type of directory files by name (any letter
#      case) and by content (no name hint);
#   5. bash -n on zvon's completion;
#   6. cpack, then lintian on the .deb: no error and no warning (the
#      remaining tags are explained in docs/install.md).
#
# BUILD_DIR must hold a build of the viewer and the tool. Needs the packages
# desktop-file-utils, appstream, libxml2-utils, shared-mime-info,
# libfile-mimeinfo-perl and lintian (scripts/setup.sh). The last line is
# "N passed, N failed".
set -u
if (($# != 1)) || [[ ! -f $1/CMakeCache.txt ]]; then
  echo "usage: $0 BUILD_DIR (a configured and built folder)" >&2
  exit 64
fi
build=$(cd "$1" && pwd)
stage=$build/dist-stage
share=$stage/usr/share
log=$build/dist-check.log
: >"$log"

passed=0
failed=0
# check DESCRIPTION COMMAND...: one check, its output shown when it fails.
check() {
  local what=$1
  shift
  if "$@" >"$build/dist-check.out" 2>&1; then
    passed=$((passed + 1))
    printf 'PASS  %s\n' "$what"
  else
    failed=$((failed + 1))
    printf 'FAIL  %s\n' "$what"
    sed 's/^/    /' "$build/dist-check.out"
  fi
  cat "$build/dist-check.out" >>"$log"
}

rm -rf "$stage"
if ! DESTDIR=$stage cmake --install "$build" --prefix /usr >>"$log" 2>&1; then
  tail -n 20 "$log"
  echo "0 passed, 1 failed"
  exit 1
fi

only_programs_in_bin() {
  local entry status=0
  for entry in "$stage/usr/bin"/*; do
    if [[ -L $entry || ! -f $entry || ! -x $entry ]]; then
      echo "not a program: ${entry#"$stage"}"
      status=1
    fi
  done
  ls "$stage/usr/bin"
  return $status
}
check "bin/ holds programs alone" only_programs_in_bin

desktop=$share/applications/abonix.desktop
check "desktop-file-validate abonix.desktop" desktop-file-validate "$desktop"

metainfo=$(ls "$share"/metainfo/*.metainfo.xml)
check "appstreamcli validate --no-net $(basename "$metainfo")" \
  appstreamcli validate --no-net --pedantic "$metainfo"

mime_xml=$share/mime/packages/abonix.xml
check "xmllint on the MIME type and the metainfo" xmllint --noout "$mime_xml" "$metainfo"

# The staged type, compiled as update-mime-database does on a system, then
# asked of files as a file manager asks.
file_types() {
  update-mime-database "$share/mime" || return 1
  local samples=$build/dist-stage-samples
  rm -rf "$samples" && mkdir -p "$samples"
  printf 'Zvon\004\000\000' >"$samples/users.Zvon"
  printf 'Zvon\004\000\000' >"$samples/COPY.ZVON"
  printf 'Zvon\004\000\000' >"$samples/lower.zvon"
  printf 'Zvon\004\000\000' >"$samples/no-extension"
  local file type status=0
  for file in users.Zvon COPY.ZVON lower.zvon no-extension; do
    type=$(XDG_DATA_HOME=$share XDG_DATA_DIRS=/usr/share mimetype --brief "$samples/$file")
    echo "$file: $type"
    [[ $type == application/x-zvon ]] || status=1
  done
  return $status
}
check "update-mime-database; *.Zvon in any case and the Zvon magic are application/x-zvon" file_types

check "bash -n on zvon's completion" \
  bash -n "$share/bash-completion/completions/zvon"

deb_lintian() {
  rm -f "$build"/abonix_*.deb
  (cd "$build" && cpack -G DEB) || return 1
  local deb
  for deb in "$build"/abonix_*.deb; do break; done
  echo "lintian $(basename "$deb"):"
  lintian --fail-on error,warning --display-info "$deb" 2>&1 | grep -v '^running with root privileges'
  return "${PIPESTATUS[0]}"
}
check "lintian on the Debian package: no error, no warning" deb_lintian

echo "$passed passed, $failed failed"
((failed == 0))
