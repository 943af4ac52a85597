#!/usr/bin/env bash
# Starts the program on a private Xvfb display, reads the WM_CLASS of its
# window with xprop and checks that the class is the desktop entry's
# StartupWMClass, so a desktop matches the running window to the entry (and
# shows its icon). Closes the program and the display afterwards.
# Usage: wm-class.sh BUILD_DIR [DESKTOP_ENTRY]
set -euo pipefail
source "$(dirname "$0")/lib.sh"

binary="$(realpath "$1")/quentora"
entry=${2:-$DESKTOP_ENTRY}
[[ -x "$binary" ]] || { echo "FAIL: no executable $binary" >&2; exit 1; }
want=$(desktop_key "$entry" StartupWMClass)
[[ -n "$want" ]] || { echo "FAIL: $entry has no StartupWMClass" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  local pid
  for pid in "$app_pid" "$xvfb_pid"; do
    if [[ -n "$pid" ]]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the pipe when ready.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" display ||
  { echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
exec {display_fd}>&-
export DISPLAY=":$display"

"$binary" >"$work/app.log" 2>&1 &
app_pid=$!

# The first mapped window of the process (GTK also owns an unmapped leader).
window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  kill -0 "$app_pid" 2>/dev/null ||
    { echo "FAIL: quentora exited before opening a window" >&2; cat "$work/app.log" >&2; exit 1; }
  sleep 0.2
done
[[ -n "$window" ]] || { echo "FAIL: no window within 30 s" >&2; cat "$work/app.log" >&2; exit 1; }

# WM_CLASS(STRING) = "instance", "class"
wm_class=$(xprop -id "$window" WM_CLASS)
echo "$wm_class"
instance=$(sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\1/p' <<<"$wm_class")
class=$(sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p' <<<"$wm_class")
[[ "$class" == "$want" ]] || fail "window class '$class' is not StartupWMClass '$want'"
[[ "$instance" == "$want" ]] || fail "window instance '$instance' is not StartupWMClass '$want'"

finish
