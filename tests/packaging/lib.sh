# Helpers shared by the packaging checks (sourced, not run).

APP_ID=dev.bubbleworks.quentora
PACKAGING_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE_DIR=$(cd "$PACKAGING_TESTS/../.." && pwd)
DESKTOP_ENTRY="$SOURCE_DIR/packaging/$APP_ID.desktop"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Value of KEY in the [Desktop Entry] group of FILE (empty when absent).
desktop_key() {
  awk -F= -v key="$2" '
    /^\[/ { in_entry = ($0 == "[Desktop Entry]") }
    in_entry && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# Files (not directories) under DIR, relative to it, sorted.
list_files() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# Compares the files under DIR with the expected list; prints a diff on mismatch.
check_file_list() {
  local dir=$1 what=$2 diff_out
  if ! diff_out=$(diff -u "$PACKAGING_TESTS/expected-files.txt" <(list_files "$dir")); then
    fail "$what does not hold exactly the expected files:"
    echo "$diff_out" >&2
  fi
}

# Pixel size "WxH" of an image.
image_size() {
  identify -format '%wx%h' "$1" 2>/dev/null
}

# `cmake --install` and cpack both rewrite BUILD/install_manifest.txt, the list
# a user uninstalls by. keep_manifest saves it into SCRATCH; restore_manifest
# (run on exit) puts it back, or removes the one the check left behind.
keep_manifest() {
  manifest_file="$1/install_manifest.txt"
  manifest_copy="$2/install_manifest.kept"
  if [[ -f "$manifest_file" ]]; then cp -p "$manifest_file" "$manifest_copy"; fi
}
restore_manifest() {
  [[ -n "${manifest_file:-}" ]] || return 0
  if [[ -f "$manifest_copy" ]]; then
    cp -p "$manifest_copy" "$manifest_file"
  else
    rm -f "$manifest_file"
  fi
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
