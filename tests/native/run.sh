#!/usr/bin/env bash
# Native window tests: the real build/quentora (and the probe build of the same
# shell) on a private Xvfb display without a window manager, again at a scale of
# 2 and without user namespaces, and under a headless Wayland compositor
# (weston); all on a private session bus.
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
CONSOLE_APP="$BUILD_DIR/quentora-page-probe"
CLOSE_WINDOW="$BUILD_DIR/quentora-close-window"
WESTON_CLOSE="$BUILD_DIR/quentora-weston-close.so"
TITLE='QUENTORA — AI Bubble Management Simulator'
ENTRY="$(cd "$(dirname "$0")/../.." && pwd)/packaging/dev.bubbleworks.quentora.desktop"
APP_ID=$(basename "$ENTRY" .desktop)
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
run_check() { # run_check <name> [label]: runs check_<name>, its output kept as detail
  local detail status
  detail=$("check_$1" 2>&1)
  status=$?
  report "${2:-$1}" "$status" "$(echo "$detail" | tr '\n' ' ' | sed 's/ *$//')"
}

# ---- display and processes ---------------------------------------------------
XVFB_PID=""
SCALED_XVFB_PID=""
BUS_PID=""
WESTON_PID=""
APP_PID=""
cleanup() {
  local pid
  for pid in "$APP_PID" "$WESTON_PID" "$SCALED_XVFB_PID" "$XVFB_PID" "$BUS_PID"; do
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_xvfb <WxH> <pid variable> <display variable>: a new Xvfb
start_xvfb() {
  local fd_file="$WORK/display-$2"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fd_file" 2>"$ARTIFACTS/xvfb-$2.log" &
  printf -v "$2" '%s' $!
  for _ in $(seq 1 100); do
    [[ -s $fd_file ]] && break
    sleep 0.1
  done
  [[ -s $fd_file ]] || return 1
  printf -v "$3" ':%s' "$(tr -d '\n' <"$fd_file")"
}

start_display() {
  start_xvfb 1600x1000 XVFB_PID DISPLAY && export DISPLAY
}

# A session bus of our own: the single-instance check needs one, and no run may
# reach a QUENTORA that the user has open on the real session bus.
start_bus() {
  local out
  out=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 \
    --address="unix:path=$WORK/bus") || return 1
  export DBUS_SESSION_BUS_ADDRESS=${out%%$'\n'*}
  BUS_PID=${out##*$'\n'}
}

# Extra environment for the next start_program, e.g. (GDK_SCALE=2).
APP_ENV=()

# What every launch clears, so the host decides from HOME alone: its folders, the renderer
# variable (unless APP_ENV sets it) and Mesa's cache, which it then keeps under
# <home>/.cache: each home is a cache of its own, whatever the machine's cache holds.
HOST_DECIDES=(-u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME
  -u WEBKIT_DISABLE_DMABUF_RENDERER -u MESA_SHADER_CACHE_DIR -u MESA_GLSL_CACHE_DIR)

# start_program <executable> <name> <home> [args...]: stdout/stderr in $WORK/<name>.*
start_program() {
  local exe=$1 name=$2 home=$3
  shift 3
  env "${HOST_DECIDES[@]}" \
    HOME="$home" "${APP_ENV[@]}" "$exe" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  APP_PID=$!
}

# find_window: the visible window with our title of the app just started, waiting up
# to 30 s
find_window() {
  local id
  for _ in $(seq 1 60); do
    id=$(xdotool search --onlyvisible --pid "$APP_PID" --name "^QUENTORA" 2>/dev/null | head -n 1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}

# wait_for_line <pattern> <file> <seconds>: until a line of <file> matches
wait_for_line() {
  local deadline=$((SECONDS + $3))
  until grep -q -- "$1" "$2" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# wait_for_writers_gone <file>...: until no process has any of the files open (up to 10 s),
# so what the app's children still write has arrived
wait_for_writers_gone() {
  local deadline=$((SECONDS + 10)) file open
  while ((SECONDS < deadline)); do
    open=""
    for file in "$@"; do
      find /proc/[0-9]*/fd -lname "$file" 2>/dev/null | grep -q . && open=1
    done
    [[ -z $open ]] && return 0
    sleep 0.1
  done
  return 1
}

# stop_app: ends the app the hard way and waits until it is gone
stop_app() {
  [[ -n $APP_PID ]] || return 0
  kill "$APP_PID" 2>/dev/null
  wait "$APP_PID" 2>/dev/null
  APP_PID=""
}

# wait_for_exit [seconds]: the app's exit status once it ends within that time (10 s by
# default); 124 when it was still running then (it is stopped)
wait_for_exit() {
  for _ in $(seq 1 $((${1:-10} * 10))); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$APP_PID" 2>/dev/null; then
    stop_app
    return 124
  fi
  wait "$APP_PID"
  local status=$?
  APP_PID=""
  return $status
}

# close_and_wait <window>: WM_DELETE_WINDOW, then the exit status (124: still running)
close_and_wait() {
  "$CLOSE_WINDOW" "$1" || { stop_app; return 1; }
  wait_for_exit
}

# window_size <window>: its size in pixels, WIDTHxHEIGHT
window_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# read_geometry <window>: sets WIN_X, WIN_Y, WIN_W, WIN_H
read_geometry() {
  read -r WIN_X WIN_Y WIN_W WIN_H < <(xwininfo -id "$1" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
         /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
}

# page_processes <app pid>: the pids of the app's page processes (WebKitWebProcess),
# children or, inside the sandbox, further down
page_processes() {
  ps -e -o pid= -o ppid= -o comm= | awk -v app="$1" '
    { parent[$1] = $2; name[$1] = $3 }
    END {
      for (p in name) {
        if (name[p] !~ /^WebKitWebProc/) continue
        q = parent[p]
        while (q in parent && q != app && q > 1) q = parent[q]
        if (q == app) print p
      }
    }'
}
page_process() { page_processes "$1" | head -n 1; }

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

# right_click_adds_no_window <x> <y> <answered>: a real right click there maps no new
# window. <answered> sends the app more input and returns once the app has shown
# its answer to it, so the click has been dealt with and a menu would be mapped by then.
right_click_adds_no_window() {
  local before after answer=""
  before=$(mapped_toplevels)
  xdotool mousemove "$1" "$2" click 3
  "$3" || answer="no answer to the input sent after it; "
  after=$(mapped_toplevels)
  xdotool key Escape
  echo "${answer:-}mapped top-level windows: $before before the right click, $after after"
  [[ -z ${answer:-} ]] && ((after == before))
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
  geometry=$(window_size "$WINDOW")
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

# hint_shows_after_h: presses H and waits up to 20 s for the help hint's gold words at the
# top right of the page
hint_shows_after_h() {
  local shot="$WORK/hint.png" area="440x220+$((WIN_X + WIN_W - 440))+$((WIN_Y))" deadline=$((SECONDS + 20))
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  xdotool key h
  while ((SECONDS < deadline)); do
    import -window root "$shot" 2>/dev/null
    (($(count_pixels "$shot" "$area" gold) > 600)) && return 0
    sleep 0.2
  done
  return 1
}

check_right_click_opens_no_menu() {
  # On the VICTORY button: the canvas cancels the event itself, the overlay not.
  right_click_adds_no_window "$((WIN_X + WIN_W / 2))" "$((WIN_Y + WIN_H - 50))" hint_shows_after_h &&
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
  # the scene is back (the check before); the host said why, and runs on
  wait_for_line 'loading the page again' "$WORK/app-crash.err" 10 && kill -0 "$APP_PID"
}

# ---- the sandbox, one instance, the renderer variable -----------------------------
check_page_process_in_own_namespaces() {
  # mount, PID and network namespaces of its own, none of the host's
  local page ns theirs shared=""
  page=$(page_process "$APP_PID")
  [[ -n $page ]] || { echo "no page process"; return 1; }
  for ns in mnt pid net; do
    theirs=$(readlink "/proc/$page/ns/$ns")
    echo "$ns: page $theirs, host $(readlink "/proc/$$/ns/$ns");"
    [[ -n $theirs && $theirs != "$(readlink "/proc/$$/ns/$ns")" ]] || shared="$shared $ns"
  done
  [[ -z $shared ]]
}

check_home_file_hidden_from_page() {
  # The page's process sees the app's data folder, and nothing else of the home folder.
  local page root
  page=$(page_process "$APP_PID")
  [[ -n $page ]] || { echo "no page process"; return 1; }
  root="/proc/$page/root"
  [[ -f $APP_HOME/outside.txt ]] || { echo "the test file is gone"; return 1; }
  [[ -d $root$APP_HOME/.local/share/quentora ]] ||
    { echo "the data folder is not in the page's root either"; return 1; }
  if [[ -e $root$APP_HOME/outside.txt ]]; then
    echo "the page process sees $APP_HOME/outside.txt"
    return 1
  fi
  echo "data folder seen, $APP_HOME/outside.txt not"
}

# renderer_variable <pid>: WEBKIT_DISABLE_DMABUF_RENDERER as the process got it ("unset" if not)
renderer_variable() {
  tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^WEBKIT_DISABLE_DMABUF_RENDERER=//p;T;q' |
    grep . || echo unset
}

check_renderer_variable_follows_the_gpu() {
  # no GPU render node: the host turns the DMA-BUF renderer off for its web processes
  local page expected=1 value
  compgen -G '/dev/dri/renderD*' >/dev/null && expected=unset
  page=$(page_process "$APP_PID")
  [[ -n $page ]] || { echo "no page process"; return 1; }
  value=$(renderer_variable "$page")
  echo "page process has $value, wanted $expected"
  [[ $value == "$expected" ]]
}

check_shaders_cached_in_the_home() {
  # the page process compiles into a cache under the test's own home, through its sandbox
  local page wanted="$APP_HOME/.cache/quentora/mesa_shader_cache" value files
  page=$(page_process "$APP_PID")
  [[ -n $page ]] || { echo "no page process"; return 1; }
  value=$(tr '\0' '\n' <"/proc/$page/environ" | sed -n 's/^MESA_SHADER_CACHE_DIR=//p')
  files=$(find "$wanted" -type f 2>/dev/null | wc -l)
  echo "page process cache $value, $files files in $wanted"
  [[ $value == "$wanted" && $files -gt 0 ]]
}

check_second_launch_presents_first_window() {
  # The first window is taken off the screen; a second launch brings it back and exits
  # 0, with no window or page process of its own.
  local pages_before pages_after status windows
  pages_before=$(page_processes "$APP_PID" | sort | tr '\n' ' ')
  xdotool windowunmap --sync "$WINDOW"
  timeout 30 env "${HOST_DECIDES[@]}" HOME="$APP_HOME" \
    "$APP" >"$WORK/second.out" 2>"$WORK/second.err"
  status=$?
  for _ in $(seq 1 50); do
    xwininfo -id "$WINDOW" | grep -q 'Map State: IsViewable' && break
    sleep 0.1
  done
  windows=$(xdotool search --onlyvisible --name "^QUENTORA" | wc -l)
  pages_after=$(page_processes "$APP_PID" | sort | tr '\n' ' ')
  echo "second launch exited $status; visible windows $windows; page processes [$pages_before] then [$pages_after]"
  ((status == 0)) && xwininfo -id "$WINDOW" | grep -q 'Map State: IsViewable' && ((windows == 1)) &&
    [[ -n $pages_before && $pages_after == "$pages_before" ]] &&
    [[ ! -s $WORK/second.out && ! -s $WORK/second.err ]]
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
probe_lines() { # probe_lines <pattern>: how many of this session's probe lines match
  cat "$WORK/probe.out" "$WORK/probe.err" 2>/dev/null | grep -c -- "$1"
}
probe_loads() { probe_lines 'PROBE module-ran'; } # how often the probe page has started
# probe_answers_key_z: types z and waits up to 20 s for the probe's line for it, which
# the page writes after a round trip to the host: whatever the input before asked the
# host for has been decided by then
probe_answers_key_z() {
  local before
  before=$(probe_lines 'PROBE key "z"')
  xdotool windowfocus --sync "$PROBE_WINDOW" 2>/dev/null
  xdotool key z
  for _ in $(seq 1 200); do
    (($(probe_lines 'PROBE key "z"') > before)) && return 0
    sleep 0.1
  done
  return 1
}
check_reload_and_back_keys_do_nothing() {
  # F5, Ctrl+R, Alt+Left, Backspace and the like typed into the window: the page never
  # starts to leave, and no new load
  local key before leaving after
  before=$(probe_loads)
  leaving=$(probe_lines 'PROBE leaving')
  xdotool mousemove "$((WIN_X + 200))" "$((WIN_Y + 200))" click 1
  xdotool windowfocus --sync "$PROBE_WINDOW" 2>/dev/null
  for key in F5 ctrl+r alt+Left BackSpace ctrl+F5 shift+F5 alt+Right; do
    xdotool key "$key"
  done
  probe_answers_key_z || { echo "the page did not answer the keys"; return 1; }
  after=$(probe_loads)
  echo "page loads: $before before the keys, $after after; leaving lines $leaving, then $(probe_lines 'PROBE leaving')"
  ((after == before && $(probe_lines 'PROBE leaving') == leaving)) && kill -0 "$APP_PID"
}
check_right_click_on_page_opens_no_menu() {
  right_click_adds_no_window "$((WIN_X + 300))" "$((WIN_Y + 300))" probe_answers_key_z &&
    kill -0 "$APP_PID"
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
  # the host says it gave up; the message stays (a fresh picture), the page is not
  # started again and the app runs on
  local shot="$ARTIFACTS/probe-message-stays.png" area="${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" loads
  loads=$(probe_loads)
  wait_for_line 'showing the message page' "$WORK/probe.err" 10 || { echo "no line about the message page"; return 1; }
  import -window root "$shot" 2>/dev/null
  echo "blue pixels $(count_pixels "$shot" "$area" blue), page loads $loads then $(probe_loads)"
  (($(count_pixels "$shot" "$area" blue) > 2000 && $(probe_loads) == loads)) && kill -0 "$APP_PID"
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
# while the window shows the scene; the last one takes the window off the screen and back
SANDBOX_CHECKS=(page_process_in_own_namespaces home_file_hidden_from_page
  renderer_variable_follows_the_gpu shaders_cached_in_the_home second_launch_presents_first_window)
CRASH_CHECKS=(scene_returns_after_page_process_dies app_runs_on_after_page_process_died)
PROBE_CHECKS=(probe_module_script_runs gamepad_api_present page_asked_reload_refused probe_listed_inline_script_runs
  csp_blocks_unlisted_inline_script csp_blocks_other_origin_fetch unknown_key_fails_cleanly
  ambience_clip_decodes
  ambience_clip_is_32khz_mono_24s local_storage_persists)
PROBE_SESSION_CHECKS=(reload_and_back_keys_do_nothing right_click_on_page_opens_no_menu
  message_page_after_three_quick_crashes app_runs_on_after_giving_up)

# ---- the real app --------------------------------------------------------------
for tool in Xvfb xdotool xprop xwininfo import convert compare python3 dbus-daemon unshare weston \
  weston-screenshooter weston-debug; do
  command -v "$tool" >/dev/null || { echo "FAIL: missing tool $tool"; echo "0 passed, 1 failed"; exit 1; }
done
if ! start_display; then
  report start_display 1 "Xvfb did not start"
  echo "$passed passed, $failed failed"
  exit 1
fi
if ! start_bus; then
  report start_session_bus 1 "dbus-daemon did not start"
  echo "$passed passed, $failed failed"
  exit 1
fi
echo "display $DISPLAY, artifacts in $ARTIFACTS"

FIRST_X=0 FIRST_Y=0
APP_HOME="$WORK/home"
mkdir -p "$APP_HOME"
echo "outside the app's data folder" >"$APP_HOME/outside.txt"
start_program "$APP" app "$APP_HOME" --ignored-argument extra
if WINDOW=$(find_window); then
  read_geometry "$WINDOW"
  FIRST_X=$WIN_X FIRST_Y=$WIN_Y # the scale-2 run compares with this run's picture
  # wait until the page has painted its overlay and the scene (up to 60 s), then
  # keep the picture
  SHOT="$ARTIFACTS/app.png"
  wait_for_scene "$SHOT" $((SECONDS + 60))
  # and until the quality chip and the page's dark background show too (up to 20 s)
  for _ in $(seq 1 100); do
    check_quality_chip >/dev/null && check_styled_page_background >/dev/null && break
    sleep 0.2
    import -window root "$SHOT" 2>/dev/null
  done
  for check in "${APP_CHECKS[@]}"; do run_check "$check"; done
  for check in "${SANDBOX_CHECKS[@]}"; do run_check "$check"; done
  # last: it may leave the overlay changed
  run_check right_click_opens_no_menu

  close_and_wait "$WINDOW"
  status=$?
  # anything a child process would still write has arrived once none has the files open
  wait_for_writers_gone "$WORK/app.out" "$WORK/app.err"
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
  stop_app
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

# ---- the real page with the renderer variable the host chose, and the user's --------
# The same picture either way. The quality level the downgrade has reached by the time of
# a picture differs from run to run, so the overlay is compared and the scene only has to
# show; the whole picture's difference is printed for the record.
# gold_counts <shot> <scale>: gold pixels of the brand, the quality chip and VICTORY
gold_counts() {
  local k=$2
  echo "$(count_pixels "$1" "$((340 * k))x$((70 * k))+$((WIN_X))+$((WIN_Y))" gold)" \
    "$(count_pixels "$1" "$((420 * k))x$((100 * k))+$((WIN_X))+$((WIN_Y + WIN_H - 100 * k))" gold)" \
    "$(count_pixels "$1" "$((400 * k))x$((140 * k))+$((WIN_X + WIN_W / 2 - 200 * k))+$((WIN_Y + WIN_H - 140 * k))" gold)"
}
# counts_match <counts> <reference counts> <factor>: each within 20 % of factor x its reference
counts_match() {
  python3 -c '
import sys
got, ref, k = sys.argv[1].split(), sys.argv[2].split(), float(sys.argv[3])
sys.exit(0 if all(float(r) > 0 and abs(float(g) / (k * float(r)) - 1) <= 0.2 for g, r in zip(got, ref)) else 1)' "$1" "$2" "$3"
}

check_user_renderer_choice_stands() {
  local page value
  page=$(page_process "$APP_PID")
  [[ -n $page ]] || { echo "no page process"; return 1; }
  value=$(renderer_variable "$page")
  echo "page process has $value, the user set 0"
  [[ $value == 0 ]]
}

check_same_picture_with_either_renderer() {
  # the overlay alike (gold of the brand, chip and VICTORY) and the scene drawn in both
  local ours theirs rmse
  ours=$(gold_counts "$ARTIFACTS/renderer-host.png" 1)
  theirs=$(gold_counts "$ARTIFACTS/renderer-user.png" 1)
  rmse=$(compare -metric RMSE "$ARTIFACTS/renderer-host.png" "$ARTIFACTS/renderer-user.png" null: 2>&1 |
    sed -n 's/.*(\(.*\)).*/\1/p')
  echo "gold pixels: host's choice [$ours], user's [$theirs]; whole-screen RMSE $rmse"
  counts_match "$theirs" "$ours" 1 &&
    SHOT="$ARTIFACTS/renderer-host.png" check_stage_shows_rendered_scene &&
    SHOT="$ARTIFACTS/renderer-user.png" check_stage_shows_rendered_scene
}

# renderer_run <name> <checks...>: the real page until its scene shows, its picture in
# $ARTIFACTS/<name>.png, the checks, and a close
renderer_run() {
  local name=$1 status deadline
  shift
  mkdir -p "$WORK/$name-home"
  start_program "$CONSOLE_APP" "$name" "$WORK/$name-home"
  # the DMABUF renderer costs more processor time without a GPU: a long deadline
  deadline=$((SECONDS + 300))
  if WINDOW=$(find_window) && read_geometry "$WINDOW"; then
    if wait_for_scene "$ARTIFACTS/$name.png" "$deadline"; then
      for check in "$@"; do run_check "$check"; done
      close_and_wait "$WINDOW"
      status=$?
      report "closing_${name//-/_}_exits_0" "$((status != 0))" "exit status $status"
      return
    fi
  fi
  report "${name//-/_}_run_starts" 1 "no scene within 300 s: $(head -c 300 "$WORK/$name.err")"
  stop_app
}

renderer_run renderer-host
APP_ENV=(WEBKIT_DISABLE_DMABUF_RENDERER=0)
renderer_run renderer-user user_renderer_choice_stands same_picture_with_either_renderer
APP_ENV=()

# ---- the real app where user namespaces are not allowed ---------------------------------
# In a user namespace of its own that may make no further ones, the sandbox cannot start:
# the app says so once and runs unconfined rather than not at all.
check_unsandboxed_run_says_so() {
  echo "stderr: $(head -c 300 "$WORK/app-nouserns.err" | tr '\n' ' ')"
  grep -q '^quentora: .*user namespaces.*runs without its sandbox' "$WORK/app-nouserns.err"
}
check_unsandboxed_page_shares_the_apps_mounts() {
  local page
  page=$(page_process "$APP_PID")
  [[ -n $page ]] || { echo "no page process"; return 1; }
  echo "mnt: page $(readlink "/proc/$page/ns/mnt"), app $(readlink "/proc/$APP_PID/ns/mnt")"
  [[ $(readlink "/proc/$page/ns/mnt") == "$(readlink "/proc/$APP_PID/ns/mnt")" ]]
}

mkdir -p "$WORK/nouserns-home"
# shellcheck disable=SC2016 # expanded by the inner shell
start_program unshare app-nouserns "$WORK/nouserns-home" --user --map-root-user \
  sh -c 'echo 0 >/proc/sys/user/max_user_namespaces && exec "$0"' "$APP"
if WINDOW=$(find_window) && read_geometry "$WINDOW" &&
  wait_for_scene "$ARTIFACTS/app-nouserns.png" $((SECONDS + 180)); then
  run_check unsandboxed_run_says_so
  run_check unsandboxed_page_shares_the_apps_mounts
  close_and_wait "$WINDOW"
  status=$?
  report closing_unsandboxed_exits_0 "$((status != 0))" "exit status $status"
else
  report unsandboxed_run_starts 1 "no scene within 180 s: $(head -c 300 "$WORK/app-nouserns.err")"
  stop_app
fi

# ---- the real page at a scale of 2 ------------------------------------------------------
# sharpness <shot> <geometry> [upscale]: how much fine detail a crop holds, whichever
# way it is blurred: against a 1-pixel blur and against halving and doubling it
sharpness() {
  local crop="$WORK/sharpness.png"
  convert "$1" -crop "$2" +repage ${3:+-filter Triangle -resize 200%} -colorspace Gray "$crop"
  python3 -c 'import sys; print(min(float(a) for a in sys.argv[1:]))' \
    "$(convert "$crop" \( +clone -blur 0x1 \) -compose difference -composite -format '%[fx:mean*1000]' info:)" \
    "$(convert "$crop" \( +clone -sample 50% -sample 200% \) -compose difference -composite -format '%[fx:mean*1000]' info:)"
}

check_scaled_window_1280x800_logical() {
  local geometry
  geometry=$(window_size "$WINDOW")
  echo "size: $geometry pixels"
  [[ $geometry == 2560x1600 ]]
}

check_scaled_layout_matches_scale_1() {
  local scaled single
  scaled=$(gold_counts "$SHOT" 2)
  single=$(WIN_X=$FIRST_X WIN_Y=$FIRST_Y WIN_W=1280 WIN_H=800 gold_counts "$ARTIFACTS/app.png" 1)
  echo "gold pixels of brand, chip, VICTORY: scale 2 [$scaled], scale 1 [$single]"
  counts_match "$scaled" "$single" 4
}

check_scaled_overlay_sharp() {
  # The brand's text holds detail finer than a scale-1 drawing blown up could.
  local scaled blown
  scaled=$(sharpness "$SHOT" "560x100+$((WIN_X + 100))+$((WIN_Y + 20))")
  blown=$(sharpness "$ARTIFACTS/app.png" "280x50+$((FIRST_X + 50))+$((FIRST_Y + 10))" up)
  echo "sharpness of the brand: $scaled at scale 2, $blown for scale 1 blown up"
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 1.4 * float(sys.argv[2]) else 1)' \
    "$scaled" "$blown"
}

check_tier_0_draws_at_pixel_ratio_2() {
  # Q picks "high", whose first tier is tier 0 at the screen's own ratio.
  local line
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  xdotool key q
  for _ in $(seq 1 120); do
    line=$(grep -o '\[QUENTORA\] quality level 0 .*' "$WORK/app-scale2.err" | head -n 1)
    [[ -n $line ]] && break
    sleep 0.5
  done
  echo "${line:-no tier 0 line}"
  [[ $line == '[QUENTORA] quality level 0 (pr 2,'* ]]
}

# wait_for_scene_at_2 <shot> <deadline>: wait_for_scene, judged on the picture halved to
# logical pixels
wait_for_scene_at_2() {
  local half="$WORK/half.png"
  while ((SECONDS < $2)); do
    sleep 1
    import -window root "$1" 2>/dev/null
    convert "$1" -resize 50% "$half" 2>/dev/null || continue
    (
      WIN_X=$((WIN_X / 2)) WIN_Y=$((WIN_Y / 2)) WIN_W=$((WIN_W / 2)) WIN_H=$((WIN_H / 2))
      SHOT=$half check_stage_shows_rendered_scene >/dev/null &&
        (($(count_pixels "$half" "$(victory_geometry)" gold) > 3000))
    ) && return 0
  done
  return 1
}

if start_xvfb 2800x1800 SCALED_XVFB_PID SCALED_DISPLAY; then
  SINGLE_DISPLAY=$DISPLAY
  export DISPLAY=$SCALED_DISPLAY
  mkdir -p "$WORK/scale2-home"
  APP_ENV=(GDK_SCALE=2)
  start_program "$CONSOLE_APP" app-scale2 "$WORK/scale2-home"
  APP_ENV=()
  SHOT="$ARTIFACTS/app-scale2.png"
  if WINDOW=$(find_window) && read_geometry "$WINDOW" && wait_for_scene_at_2 "$SHOT" $((SECONDS + 180)); then
    for check in scaled_window_1280x800_logical scaled_layout_matches_scale_1 scaled_overlay_sharp \
      tier_0_draws_at_pixel_ratio_2; do
      run_check "$check"
    done
    close_and_wait "$WINDOW"
    status=$?
    report closing_at_scale_2_exits_0 "$((status != 0))" "exit status $status"
  else
    report scale_2_run_starts 1 "no scene within 180 s: $(head -c 300 "$WORK/app-scale2.err")"
    stop_app
  fi
  cp "$WORK/app-scale2.err" "$ARTIFACTS/app-scale2.log" 2>/dev/null
  export DISPLAY=$SINGLE_DISPLAY
else
  report start_scaled_display 1 "Xvfb did not start"
fi

# ---- hostile homes, an unusable render node, a page that never arrives -------------------
# shellcheck source=tests/native/hostile_homes.sh
source "$(dirname "$0")/hostile_homes.sh"
run_hostile_homes
run_page_stalls

# ---- Wayland: the same window under a headless weston ------------------------------------
WAYLAND_SOCKET="quentora-test-$$"
RUNTIME="$WORK/runtime"
PROTO_PID=""

start_weston() {
  [[ -f $WESTON_CLOSE ]] || { echo "no $WESTON_CLOSE (libweston-10-dev missing at build time)"; return 1; }
  mkdir -p -m 700 "$RUNTIME"
  XDG_RUNTIME_DIR=$RUNTIME weston --backend=headless-backend.so --use-pixman \
    --socket="$WAYLAND_SOCKET" --width=1280 --height=800 --debug --idle-time=0 \
    --modules="$WESTON_CLOSE" >"$ARTIFACTS/weston.log" 2>&1 &
  WESTON_PID=$!
  for _ in $(seq 1 100); do
    [[ -S $RUNTIME/$WAYLAND_SOCKET ]] && break
    sleep 0.1
  done
  [[ -S $RUNTIME/$WAYLAND_SOCKET ]] || { echo "weston made no socket: $(tail -n 3 "$ARTIFACTS/weston.log")"; return 1; }
  # every client's requests, as the compositor receives them
  XDG_RUNTIME_DIR=$RUNTIME WAYLAND_DISPLAY=$WAYLAND_SOCKET weston-debug proto >"$WORK/proto.log" 2>&1 &
  PROTO_PID=$!
}

# wayland_shot <file>: the compositor's whole output
wayland_shot() {
  mkdir -p "$WORK/shots"
  rm -f "$WORK/shots/"*.png
  (cd "$WORK/shots" && XDG_RUNTIME_DIR=$RUNTIME WAYLAND_DISPLAY=$WAYLAND_SOCKET weston-screenshooter) >/dev/null 2>&1
  mv "$WORK/shots/"*.png "$1" 2>/dev/null
}

# close_wayland_and_wait: weston asks every window to close; then the exit status
close_wayland_and_wait() {
  kill -USR1 "$WESTON_PID"
  wait_for_exit
}

check_wayland_window_title() {
  local title
  title=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_title("\(.*\)")$/\1/p' "$WORK/proto.log" | tail -n 1)
  echo "title: $title"
  [[ $title == "$TITLE" ]]
}

check_wayland_app_id_names_desktop_entry() {
  # the desktop finds the window's entry by this name
  local id
  id=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)")$/\1/p' "$WORK/proto.log" | tail -n 1)
  echo "app id: $id, desktop entry $APP_ID.desktop"
  [[ $id == "$APP_ID" ]]
}

check_wayland_stage_shows_rendered_scene() {
  WIN_X=0 WIN_Y=0 WIN_W=1280 WIN_H=800 check_stage_shows_rendered_scene
}

# wayland_probe <log>: one probe run, closed by the compositor; its exit status
wayland_probe() {
  start_program "$PROBE" probe-wayland "$WORK/wayland-probe-home"
  for _ in $(seq 1 180); do
    grep -q 'PROBE done' "$WORK/probe-wayland.out" "$WORK/probe-wayland.err" 2>/dev/null && break
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.5
  done
  close_wayland_and_wait
  local status=$?
  cat "$WORK/probe-wayland.out" "$WORK/probe-wayland.err" >"$1"
  return $status
}

check_wayland_probe_loads_and_runs() {
  [[ $(probe_value "$WAYLAND_LOG" module-ran) == true && $(probe_value "$WAYLAND_LOG" done) == true ]]
}
check_wayland_storage_persists() {
  local first second
  first=$(probe_value "$WAYLAND_LOG" storage-count)
  second=$(probe_value "$WAYLAND_LOG_2" storage-count)
  echo "first run saw $first, second run saw $second"
  [[ $first == 0 && $second == 1 ]]
}
check_wayland_quality_level_persists() {
  local first second
  first=$(probe_value "$WAYLAND_LOG" stored-quality)
  second=$(probe_value "$WAYLAND_LOG_2" stored-quality)
  echo "stored level: first run $first, second run $second"
  [[ $first == null && $second == '"high"' ]]
}

if start_weston >"$WORK/weston-start.txt"; then
  APP_ENV=(GDK_BACKEND=wayland "WAYLAND_DISPLAY=$WAYLAND_SOCKET" "XDG_RUNTIME_DIR=$RUNTIME" DISPLAY=)
  mkdir -p "$WORK/wayland-home"
  start_program "$APP" app-wayland "$WORK/wayland-home"
  SHOT="$ARTIFACTS/app-wayland.png"
  deadline=$((SECONDS + 180))
  while ((SECONDS < deadline)); do
    sleep 1
    wayland_shot "$SHOT"
    [[ -f $SHOT ]] && check_wayland_stage_shows_rendered_scene >/dev/null && break
  done
  for check in wayland_window_title wayland_app_id_names_desktop_entry \
    wayland_stage_shows_rendered_scene; do
    run_check "$check"
  done
  close_wayland_and_wait
  status=$?
  report wayland_close_exits_0 "$((status != 0))" "exit status $status"
  cp "$WORK/app-wayland.err" "$ARTIFACTS/app-wayland.err"

  mkdir -p "$WORK/wayland-probe-home"
  WAYLAND_LOG="$ARTIFACTS/probe-wayland-1.log"
  WAYLAND_LOG_2="$ARTIFACTS/probe-wayland-2.log"
  wayland_probe "$WAYLAND_LOG"
  status=$?
  report wayland_probe_close_exits_0 "$((status != 0))" "exit status $status"
  wayland_probe "$WAYLAND_LOG_2"
  for check in wayland_probe_loads_and_runs wayland_storage_persists wayland_quality_level_persists; do
    run_check "$check"
  done
  APP_ENV=()
  kill "$PROTO_PID" 2>/dev/null
  cp "$WORK/proto.log" "$ARTIFACTS/wayland-protocol.log"
  kill "$WESTON_PID" 2>/dev/null
  wait "$WESTON_PID" 2>/dev/null
  WESTON_PID=""
else
  report start_weston 1 "$(cat "$WORK/weston-start.txt")"
fi

echo "$passed passed, $failed failed"
((failed == 0))
