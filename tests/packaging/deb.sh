#!/usr/bin/env bash
# Builds the Debian package from a build with CPack into a scratch directory,
# inspects it with dpkg-deb (name, version, architecture, dependencies,
# description, contents against the install tree, ownership, stripping) and
# runs lintian on it. Lintian's errors fail the check; its other findings are
# printed for the record.
# Usage: deb.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(realpath "$1")
work=$(mktemp -d)
trap 'restore_manifest; rm -rf "$work"' EXIT
keep_manifest "$build" "$work"

# The newest release comes first.
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$SOURCE_DIR/packaging/$APP_ID.metainfo.xml" | head -n 1)
summary=$(sed -n 's:.*<summary>\(.*\)</summary>.*:\1:p' "$SOURCE_DIR/packaging/$APP_ID.metainfo.xml")
arch=$(dpkg --print-architecture)

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb="$work/out/quentora_${version}_${arch}.deb"
[[ -f "$deb" ]] || { echo "FAIL: cpack made no $(basename "$deb")" >&2; ls "$work/out" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == quentora ]] || fail "Package is '$(field Package)'"
expected=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$(dirname "$0")/../../package.json")
[[ "$(field Version)" == "$expected" && "$version" == "$expected" ]] ||
  fail "Version is '$(field Version)' (metainfo release '$version')"
[[ "$(field Architecture)" == "$arch" ]] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Section)" == games ]] || fail "Section is '$(field Section)'"
description=$(field Description)
[[ "${description%%$'\n'*}" == "$summary" ]] ||
  fail "description synopsis is not the metainfo summary '$summary'"

# Depends: one name per line, version constraints dropped.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
echo "Depends: $(field Depends)"
for needed in libwebkit2gtk-4.1-0 libgtk-3-0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
  bubblewrap xdg-dbus-proxy; do
  grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed"
done

dpkg-deb -x "$deb" "$work/root"
# The metainfo, the entry it launches and the icons, read together as a
# software centre reads an installed system.
appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli validate-tree finds faults"

# The package holds exactly what `cmake --install` puts under /usr.
check_file_list "$work/root/usr" "the package"
if [[ -n "$(find "$work/root" -mindepth 1 -maxdepth 1 ! -name usr)" ]]; then
  fail "the package installs outside /usr"
fi
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
# Same bytes, except the executable, which the package carries stripped.
while read -r path; do
  [[ "$path" == bin/quentora ]] && continue
  cmp -s "$work/stage/usr/$path" "$work/root/usr/$path" || fail "usr/$path differs from the install tree"
done <"$PACKAGING_TESTS/expected-files.txt"

changelog_head=$(zcat "$work/root/usr/share/doc/quentora/changelog.gz" 2>/dev/null | head -n 1 || true)
[[ "$changelog_head" == "quentora ($version) "* ]] ||
  fail "the changelog's latest entry is not $version: '$changelog_head'"

listing=$(dpkg-deb -c "$deb")
not_root=$(awk '$2 != "root/root"' <<<"$listing")
[[ -z "$not_root" ]] || fail "files not owned by root: $not_root"
grep -q '^-rwxr-xr-x .* \./usr/bin/quentora$' <<<"$listing" || fail "usr/bin/quentora is not mode 0755"
grep -q ', stripped' <<<"$(file -b "$work/root/usr/bin/quentora")" || fail "usr/bin/quentora is not stripped"

echo "--- lintian $(basename "$deb")"
# Overridden tags are shown too (as O:); only errors that stand fail the check.
set +e
findings=$(lintian --fail-on none --display-info --pedantic --display-experimental --show-overrides "$deb" 2>&1)
lintian_status=$?
set -e
grep -v 'running with root privileges' <<<"$findings" || echo "(no findings)"
((lintian_status == 0)) || fail "lintian itself failed (status $lintian_status)"
! grep -q '^E: ' <<<"$findings" || fail "lintian reports errors"

finish
