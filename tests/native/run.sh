#!/usr/bin/env bash
# Native window tests: the real build/quentora (and the probe build of the same
# shell) on a private Xvfb display, without a window manager.
#
#   tests/native/run.sh <build dir>
#
# Prints one PASS/FAIL line per check and "N passed, N failed" at the end;
# exits non-zero when a check failed. Screenshots and logs are kept in
# $QUENTORA_NATIVE_ARTIFACTS (default: a new folder under /tmp).
#
# To add a check: write a function check_<name> that returns 0 on success
# (it may print details), and append "<name>" to one of the CHECK lists below.
# The app's window id is in $WINDOW, its screenshot in $SHOT.
set -uo pipefail

BUILD_DIR=${1:?usage: tests/native/run.sh <build dir>}
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
APP="$BUILD_DIR/quentora"
PROBE="$BUILD_DIR/quentora-probe"
CLOSE_WINDOW="$BUILD_DIR/quentora-close-window"
TITLE='QUENTORA — AI Bubble Management Simulator'
ENTRY="$(cd "$(dirname "$0")/../.." && pwd)/packaging/dev.bubbleworks.quentora.desktop"
ARTIFACTS=${QUENTORA_NATIVE_ARTIFACTS:-$(mktemp -d /tmp/quentora-native.XXXXXX)}
mkdir -p "$ARTIFACTS"
WORK=$(mktemp -d /tmp/quentora-native-work.XXXXXX)

passed=0
failed=0
report() { # report <name> <status> [detail]
  if [[ $2 == 0 ]]; then
    echo "PASS: $1"
    passed=$((passed + 1))
  else
    echo "FAIL: $1${3:+ ($3)}"
    failed=$((failed + 1))
  fi
}
run_check() { # run_check <name>: runs check_<name>, its output kept as detail
  local detail status
  detail=$("check_$1" 2>&1)
  status=$?
  report "$1" "$status" "$(echo "$detail" | tr '\n' ' ' | sed 's/ *$//')"
}

# ---- display and processes ---------------------------------------------------
XVFB_PID=""
APP_PID=""
cleanup() {
  [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

start_display() {
  local fd_file="$WORK/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$fd_file" 2>"$ARTIFACTS/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [[ -s $fd_file ]] && break
    sleep 0.1
  done
  [[ -s $fd_file ]] || return 1
  export DISPLAY=":$(tr -d '\n' <"$fd_file")"
}

# start_program <executable> <name> <home> [args...]: stdout/stderr in $WORK/<name>.*
start_program() {
  local exe=$1 name=$2 home=$3
  shift 3
  env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME="$home" \
    "$exe" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  APP_PID=$!
}

# find_window: the visible window with our title, waiting up to 30 s
find_window() {
  local id
  for _ in $(seq 1 60); do
    id=$(xdotool search --onlyvisible --name "^QUENTORA" 2>/dev/null | head -n 1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}

# close_and_wait <window>: WM_DELETE_WINDOW, then the exit status (124: still running)
close_and_wait() {
  "$CLOSE_WINDOW" "$1" || return 1
  for _ in $(seq 1 100); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null
    APP_PID=""
    return 124
  fi
  wait "$APP_PID"
  local status=$?
  APP_PID=""
  return $status
}

# read_geometry <window>: sets WIN_X, WIN_Y, WIN_W, WIN_H
read_geometry() {
  read -r WIN_X WIN_Y WIN_W WIN_H < <(xwininfo -id "$1" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
         /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
}

# page_process <app pid>: the pid of the app's page process (WebKitWebProcess)
page_process() {
  ps -o pid= -o comm= --ppid "$1" 2>/dev/null | awk '$2 ~ /^WebKitWebProc/ {print $1; exit}'
}

# crash_page <app pid>: kills the page process the way the OOM killer would, then
# waits up to 30 s for the host to have a new one
crash_page() {
  local old new
  old=$(page_process "$1")
  [[ -n $old ]] || { echo "no page process"; return 1; }
  kill -KILL "$old"
  for _ in $(seq 1 150); do
    new=$(page_process "$1")
    [[ -n $new && $new != "$old" ]] && return 0
    sleep 0.2
  done
  echo "no new page process after killing $old"
  return 1
}

# mapped_toplevels: how many windows on the root are mapped; a context menu is
# one more (an override-redirect window of its own)
mapped_toplevels() {
  local n=0 id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ {print $1}'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && n=$((n + 1))
  done
  echo "$n"
}

# right_click_adds_no_window <x> <y>: a real right click there maps no new window
right_click_adds_no_window() {
  local before after
  before=$(mapped_toplevels)
  xdotool mousemove "$1" "$2" click 3
  sleep 1.5
  after=$(mapped_toplevels)
  xdotool key Escape
  echo "mapped top-level windows: $before before the right click, $after after"
  ((after == before))
}

# ---- pixels ----------------------------------------------------------------
# count_pixels <image> <geometry WxH+X+Y> <awk condition on r g b>
count_pixels() {
  convert "$1" -crop "$2" +repage -depth 8 txt:- 2>/dev/null |
    awk -F '[(),]' -v cond="$3" '
      NR > 1 {
        r = $3 + 0; g = $4 + 0; b = $5 + 0
        if (cond == "gold" && r > 170 && g > 110 && g < 215 && b < 120 && r > b + 80) n++
        if (cond == "blue" && r < 120 && g > 140 && g < 190 && b > 230) n++
      }
      END { print n + 0 }'
}

# ---- checks on the real app ------------------------------------------------------
check_window_title() {
  local name
  name=$(xdotool getwindowname "$WINDOW")
  echo "title: $name"
  [[ $name == "$TITLE" ]]
}

check_window_size_1280x800() {
  local geometry
  geometry=$(xwininfo -id "$WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  echo "size: $geometry"
  [[ $geometry == 1280x800 ]]
}

check_minimum_size_360x640() {
  local hints
  hints=$(xprop -id "$WINDOW" WM_NORMAL_HINTS)
  echo "$hints" | grep -q 'program specified minimum size: 360 by 640' || { echo "$hints"; return 1; }
  ! echo "$hints" | grep -q 'maximum size' || { echo "has a maximum size"; return 1; }
}

check_window_icon_32x32() {
  xprop -id "$WINDOW" _NET_WM_ICON | grep -q 'Icon (32 x 32)'
}

check_wm_class() {
  # both parts of the window's class equal the desktop entry's StartupWMClass, so
  # the running window takes the entry's icon
  local class wanted
  wanted=$(sed -n 's/^StartupWMClass=//p' "$ENTRY")
  class=$(xprop -id "$WINDOW" WM_CLASS)
  echo "$class, entry wants $wanted"
  [[ -n $wanted && $class == "WM_CLASS(STRING) = \"$wanted\", \"$wanted\"" ]]
}

check_styled_page_background() {
  # The page is dark (#0d1117 behind a dim room), not the light grey of an
  # unpainted GTK window: mean brightness of the top-left corner below the title.
  local mean
  mean=$(convert "$SHOT" -crop "240x120+$((WIN_X))+$((WIN_Y + 60))" +repage \
    -colorspace Gray -format '%[fx:mean]' info:)
  echo "mean brightness: $mean"
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < 0.3 else 1)' "$mean"
}

check_victory_button_gold() {
  # the gold VICTORY button at the bottom centre
  local n
  n=$(count_pixels "$SHOT" "400x140+$((WIN_X + WIN_W / 2 - 200))+$((WIN_Y + WIN_H - 140))" gold)
  echo "gold pixels: $n"
  ((n > 3000))
}

check_quality_chip() {
  # the quality chip at the bottom left, its selected level gold
  local n
  n=$(count_pixels "$SHOT" "420x100+$((WIN_X))+$((WIN_Y + WIN_H - 100))" gold)
  echo "gold pixels: $n"
  ((n > 300))
}

victory_geometry() { echo "400x140+$((WIN_X + WIN_W / 2 - 200))+$((WIN_Y + WIN_H - 140))"; }

check_stage_shows_rendered_scene() {
  # The 3D scene, not a flat clear colour: the middle of the stage (tub, water,
  # pods) has real contrast and shows the water's pale turquoise (green and blue
  # above red), which neither the dark room nor the white tub has.
  local geometry="640x320+$((WIN_X + WIN_W / 2 - 320))+$((WIN_Y + WIN_H / 2 - 180))"
  local spread turquoise
  spread=$(convert "$SHOT" -crop "$geometry" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)
  turquoise=$(convert "$SHOT" -crop "$geometry" +repage -depth 8 txt:- 2>/dev/null |
    awk -F '[(),]' 'NR > 1 { r = $3 + 0; g = $4 + 0; b = $5 + 0; if (g > 120 && g >= r + 12 && b >= r + 12) n++ } END { print n + 0 }')
  echo "grey spread $spread, turquoise pixels $turquoise"
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 0.05 else 1)' "$spread" && ((turquoise > 2000))
}

# wait_for_scene <shot> <deadline in $SECONDS>: until the overlay and the rendered
# scene show (the page paints its overlay and a loading note first), keeping the
# last screenshot in <shot>
wait_for_scene() {
  while ((SECONDS < $2)); do
    sleep 1
    import -window root "$1" 2>/dev/null
    SHOT=$1 check_stage_shows_rendered_scene >/dev/null &&
      (($(count_pixels "$1" "$(victory_geometry)" gold) > 3000)) && return 0
  done
  return 1
}

check_right_click_opens_no_menu() {
  # On the VICTORY button: the canvas cancels the event itself, the overlay not.
  right_click_adds_no_window "$((WIN_X + WIN_W / 2))" "$((WIN_Y + WIN_H - 50))" &&
    kill -0 "$APP_PID"
}

check_scene_returns_after_page_process_dies() {
  # The page's process is killed; the host loads the page again in the same
  # window and the rendered scene is back within 30 s.
  local started=$SECONDS
  crash_page "$APP_PID" || return 1
  SHOT="$ARTIFACTS/app-after-crash.png"
  wait_for_scene "$SHOT" $((started + 30))
  echo "back after $((SECONDS - started)) s"
  check_stage_shows_rendered_scene
}

check_app_runs_on_after_page_process_died() {
  sleep 2
  kill -0 "$APP_PID" && grep -q 'loading the page again' "$WORK/app-crash.err"
}

# ---- checks through the probe page --------------------------------------------------
probe_value() { # probe_value <log> <name>: the JSON of the last "PROBE <name> " line
  grep -o "PROBE $2 .*" "$1" | tail -n 1 | sed "s/^PROBE $2 //"
}

check_probe_module_script_runs() { [[ $(probe_value "$PROBE_LOG" module-ran) == true ]]; }
check_gamepad_api_present() { [[ $(probe_value "$PROBE_LOG" gamepad-api) == true ]]; }
check_probe_listed_inline_script_runs() {
  [[ $(probe_value "$PROBE_LOG" listed-inline-ran) == true ]]
}
check_csp_blocks_unlisted_inline_script() {
  [[ $(probe_value "$PROBE_LOG" unlisted-inline-ran) == false ]] &&
    probe_value "$PROBE_LOG" violations | grep -q '"script-src'
}
check_csp_blocks_other_origin_fetch() {
  [[ $(probe_value "$PROBE_LOG" cross-origin-fetch) == '"refused"' ]] &&
    probe_value "$PROBE_LOG" violations | grep -q '"connect-src"'
}
check_unknown_key_fails_cleanly() {
  [[ $(probe_value "$PROBE_LOG" missing-key) == '"not found"' ]]
}
clip_matches() { # clip_matches <json> <expected rate or empty>
  python3 -c '
import json, sys
clip = json.loads(sys.argv[1]); rate = sys.argv[2]
print(clip)
ok = "error" not in clip and 23.9 <= clip["duration"] <= 24.2 and clip["channels"] == 1
sys.exit(0 if ok and (not rate or clip["sampleRate"] == int(rate)) else 1)' "$1" "$2"
}
check_ambience_clip_decodes() { clip_matches "$(probe_value "$PROBE_LOG" audio)" ""; }
check_ambience_clip_is_32khz_mono_24s() {
  clip_matches "$(probe_value "$PROBE_LOG" audio-32k)" 32000
}
check_page_asked_reload_refused() {
  # the probe asks for one reload of itself at start; it must not happen
  local loads
  loads=$(grep -c 'PROBE module-ran' "$PROBE_LOG")
  echo "page loads: $loads, $(probe_value "$PROBE_LOG" page-loads)"
  ((loads == 1)) && [[ $(probe_value "$PROBE_LOG" page-loads) == 1 ]]
}
probe_loads() { # how often the probe page has started in this session
  cat "$WORK/probe.out" "$WORK/probe.err" 2>/dev/null | grep -c 'PROBE module-ran'
}
check_reload_and_back_keys_do_nothing() {
  # F5, Ctrl+R, Alt+Left, Backspace and the like typed into the window: no new load
  local key before after
  before=$(probe_loads)
  xdotool mousemove "$((WIN_X + 200))" "$((WIN_Y + 200))" click 1
  xdotool windowfocus --sync "$PROBE_WINDOW" 2>/dev/null
  for key in F5 ctrl+r alt+Left BackSpace ctrl+F5 shift+F5 alt+Right; do
    xdotool key "$key"
    sleep 0.3
  done
  sleep 3
  after=$(probe_loads)
  echo "page loads: $before before the keys, $after after"
  ((after == before)) && kill -0 "$APP_PID"
}
check_right_click_on_page_opens_no_menu() {
  right_click_adds_no_window "$((WIN_X + 300))" "$((WIN_Y + 300))" && kill -0 "$APP_PID"
}
check_message_page_after_three_quick_crashes() {
  # Before each further kill the page has started again: killing a page process
  # that WebKit is still launching aborts WebKit's own UI process.
  local i loads shot="$ARTIFACTS/probe-after-crashes.png" area="${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}"
  for i in 1 2 3; do
    loads=$(probe_loads)
    crash_page "$APP_PID" || return 1
    ((i == 3)) && break
    for _ in $(seq 1 60); do
      (($(probe_loads) > loads)) && break
      sleep 0.5
    done
    (($(probe_loads) > loads)) || { echo "the page did not start again after crash $i"; return 1; }
  done
  for _ in $(seq 1 30); do
    sleep 1
    import -window root "$shot" 2>/dev/null
    (($(count_pixels "$shot" "$area" blue) > 2000)) && break
  done
  echo "blue pixels of the message page: $(count_pixels "$shot" "$area" blue)"
  (($(count_pixels "$shot" "$area" blue) > 2000))
}
check_app_runs_on_after_giving_up() {
  # the message stays; the app neither retries nor exits by itself
  sleep 3
  kill -0 "$APP_PID" && grep -q 'showing the message page' "$WORK/probe.err"
}

check_local_storage_persists() {
  local first second
  first=$(probe_value "$PROBE_LOG" storage-count)
  second=$(probe_value "$PROBE_LOG_2" storage-count)
  echo "first run saw $first, second run saw $second"
  [[ $first == 0 && $second == 1 ]]
}

APP_CHECKS=(window_title window_size_1280x800 minimum_size_360x640 window_icon_32x32 wm_class
  styled_page_background victory_button_gold quality_chip stage_shows_rendered_scene)
CRASH_CHECKS=(scene_returns_after_page_process_dies app_runs_on_after_page_process_died)
PROBE_CHECKS=(probe_module_script_runs gamepad_api_present page_asked_reload_refused probe_listed_inline_script_runs
  csp_blocks_unlisted_inline_script csp_blocks_other_origin_fetch unknown_key_fails_cleanly
  ambience_clip_decodes
  ambience_clip_is_32khz_mono_24s local_storage_persists)
PROBE_SESSION_CHECKS=(reload_and_back_keys_do_nothing right_click_on_page_opens_no_menu
  message_page_after_three_quick_crashes app_runs_on_after_giving_up)

# ---- the real app --------------------------------------------------------------
for tool in Xvfb xdotool xprop xwininfo import convert python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: missing tool $tool"; echo "0 passed, 1 failed"; exit 1; }
done
if ! start_display; then
  report start_display 1 "Xvfb did not start"
  echo "$passed passed, $failed failed"
  exit 1
fi
echo "display $DISPLAY, artifacts in $ARTIFACTS"

mkdir -p "$WORK/home"
start_program "$APP" app "$WORK/home" --ignored-argument extra
if WINDOW=$(find_window); then
  read_geometry "$WINDOW"
  # wait until the page has painted its overlay and the scene (up to 60 s), then
  # keep the picture
  SHOT="$ARTIFACTS/app.png"
  wait_for_scene "$SHOT" $((SECONDS + 60))
  sleep 2 # let the scene settle for checks that look at it
  import -window root "$SHOT" 2>/dev/null
  for check in "${APP_CHECKS[@]}"; do run_check "$check"; done
  # last: it may leave the overlay changed
  run_check right_click_opens_no_menu

  close_and_wait "$WINDOW"
  status=$?
  sleep 2 # anything a child process would still write arrives now
  cp "$WORK/app.out" "$ARTIFACTS/app.out"
  cp "$WORK/app.err" "$ARTIFACTS/app.err"
  report closing_the_window_exits_0 "$((status != 0))" "exit status $status"
  report nothing_printed_on_stdout_or_stderr "$([[ -s $WORK/app.out || -s $WORK/app.err ]] && echo 1 || echo 0)" \
    "$(head -c 300 "$WORK/app.out" "$WORK/app.err" | tr '\n' ' ')"
else
  report app_window_appears 1 "no window within 30 s: $(head -c 300 "$WORK/app.err")"
fi

# ---- the real app again: its page process dies ---------------------------------
mkdir -p "$WORK/crash-home"
start_program "$APP" app-crash "$WORK/crash-home"
if WINDOW=$(find_window) && read_geometry "$WINDOW" &&
  wait_for_scene "$ARTIFACTS/app-crash.png" $((SECONDS + 60)); then
  for check in "${CRASH_CHECKS[@]}"; do run_check "$check"; done
  close_and_wait "$WINDOW"
  status=$?
  cp "$WORK/app-crash.err" "$ARTIFACTS/app-crash.err"
  report closing_after_page_process_died_exits_0 "$((status != 0))" "exit status $status"
else
  report app_crash_run_starts 1 "no scene within 60 s: $(head -c 300 "$WORK/app-crash.err")"
  [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null
  APP_PID=""
fi

# ---- the probe build, twice with one home (storage must persist) ------------------
run_probe() { # run_probe <log>: console lines (the web view writes them to stderr)
  mkdir -p "$WORK/probe-home"
  start_program "$PROBE" probe "$WORK/probe-home"
  local window=""
  local started=$SECONDS
  for _ in $(seq 1 180); do
    grep -q 'PROBE done' "$WORK/probe.out" "$WORK/probe.err" 2>/dev/null && break
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.5
  done
  echo "probe run took $((SECONDS - started)) s" >"$1.timing"
  window=$(find_window)
  if [[ -n $window ]]; then close_and_wait "$window"; else kill "$APP_PID" 2>/dev/null; fi
  APP_PID=""
  cat "$WORK/probe.out" "$WORK/probe.err" >"$1"
}
PROBE_LOG="$ARTIFACTS/probe-1.log"
PROBE_LOG_2="$ARTIFACTS/probe-2.log"
run_probe "$PROBE_LOG"
run_probe "$PROBE_LOG_2"
if grep -q 'PROBE done' "$PROBE_LOG"; then
  for check in "${PROBE_CHECKS[@]}"; do run_check "$check"; done
else
  report probe_page_completes 1 "see $PROBE_LOG"
fi

# ---- the probe build once more: keys, right click, a page process that keeps dying --
rm -rf "$WORK/probe-home"
start_program "$PROBE" probe "$WORK/probe-home"
for _ in $(seq 1 180); do
  grep -q 'PROBE done' "$WORK/probe.out" "$WORK/probe.err" 2>/dev/null && break
  kill -0 "$APP_PID" 2>/dev/null || break
  sleep 0.5
done
if PROBE_WINDOW=$(find_window) && grep -q 'PROBE done' "$WORK/probe.out" "$WORK/probe.err"; then
  read_geometry "$PROBE_WINDOW"
  for check in "${PROBE_SESSION_CHECKS[@]}"; do run_check "$check"; done
  close_and_wait "$PROBE_WINDOW"
  status=$?
  report closing_after_giving_up_exits_0 "$((status != 0))" "exit status $status"
else
  report probe_session_starts 1 "$(head -c 300 "$WORK/probe.err")"
fi
cat "$WORK/probe.out" "$WORK/probe.err" >"$ARTIFACTS/probe-3.log"

echo "$passed passed, $failed failed"
((failed == 0))
