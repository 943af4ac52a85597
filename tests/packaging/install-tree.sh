#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR, as `make install DESTDIR=...` does,
# and checks the tree a desktop reads: the executable, the desktop entry, the
# themed icons at their real pixel sizes and the AppStream metainfo.
# Usage: install-tree.sh BUILD_DIR [PREFIX]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(realpath "$1")
prefix=${2:-/usr/local}
work=$(mktemp -d)
trap 'restore_manifest; rm -rf "$work"' EXIT
keep_manifest "$build" "$work"

stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }
top="$stage$prefix"
[[ -d "$top" ]] || { echo "FAIL: nothing installed under $prefix" >&2; exit 1; }

check_file_list "$top" "the install tree"

binary="$top/bin/quentora"
if [[ ! -f "$binary" || ! -x "$binary" ]]; then
  fail "bin/quentora is missing or not executable"
elif ! grep -q '^ELF .* executable' <<<"$(file -b "$binary")"; then
  fail "bin/quentora is not an ELF executable: $(file -b "$binary")"
fi

entry="$top/share/applications/$APP_ID.desktop"
if [[ -f "$entry" ]]; then
  desktop-file-validate "$entry" || fail "installed desktop entry does not validate"
  exec_cmd=$(desktop_key "$entry" Exec)
  [[ -x "$top/bin/${exec_cmd%% *}" ]] || fail "Exec=$exec_cmd names no installed executable"
  icon=$(desktop_key "$entry" Icon)
  [[ "$icon" == "$APP_ID" ]] || fail "Icon=$icon is not the application id"
  cmp -s "$entry" "$DESKTOP_ENTRY" || fail "installed desktop entry differs from packaging/"
fi

for size in 32 128 256 512; do
  png="$top/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
  [[ -f "$png" ]] || continue # already reported by the file list
  got=$(image_size "$png")
  [[ "$got" == "${size}x${size}" ]] || fail "icon in ${size}x${size}/ is $got pixels"
  grep -q '^PNG image' <<<"$(file -b "$png")" || fail "icon in ${size}x${size}/ is not a PNG"
done

metainfo="$top/share/metainfo/$APP_ID.metainfo.xml"
if [[ -f "$metainfo" ]]; then
  grep -q "<id>$APP_ID</id>" "$metainfo" || fail "metainfo id is not $APP_ID"
  grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "metainfo does not launch $APP_ID.desktop"
fi

for gz in share/doc/quentora/changelog.gz share/man/man6/quentora.6.gz; do
  if [[ -f "$top/$gz" ]]; then
    gzip -t "$top/$gz" || fail "$gz is not a valid gzip file"
  fi
done

finish
