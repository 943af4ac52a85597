# shellcheck shell=bash disable=SC2034 # APP_ENV and friends are read by run.sh's helpers
# Native tests, sourced by run.sh: the real page (echoing its console) started as a new
# user would, each time with a fresh home in a bad state (a full disk, a file where a
# folder belongs, a read-only home, corrupt storage or shader cache, XDG base folders
# pointing nowhere) and once on a machine whose render node cannot be used. Each case must
# draw its scene and end with status 0 when its window is closed; where the host replaced
# a folder it says so on standard error, and the quality chip says when the level is not
# kept. Storage that works keeps the level across runs.

# the home folder variables of the case under way, for its checks
CASE=""
CASE_HOME=""
# a command the case's program is started through, ending by running its last argument
HOME_WRAP=()

# bright grey pixels (the chip's note) right of the chip's four buttons
chip_note_pixels() {
  convert "$SHOT" -crop "110x34+$((WIN_X + 405))+$((WIN_Y + WIN_H - 50))" +repage -depth 8 txt:- \
    2>/dev/null | awk -F '[(),]' '
      NR > 1 {
        r = $3 + 0; g = $4 + 0; b = $5 + 0
        hi = r; if (g > hi) hi = g; if (b > hi) hi = b
        lo = r; if (g < lo) lo = g; if (b < lo) lo = b
        if (lo > 70 && hi - lo < 40) n++
      }
      END { print n + 0 }'
}
# chip_button_gold <x offset>: gold pixels of the chip button that starts there
chip_button_gold() {
  count_pixels "$SHOT" "46x22+$((WIN_X + $1))+$((WIN_Y + WIN_H - 44))" gold
}
CHIP_LOW_X=97
CHIP_MEDIUM_X=160

check_chip_has_no_note() {
  local n
  n=$(chip_note_pixels)
  echo "note pixels right of the chip: $n"
  ((n < 5))
}
check_chip_says_level_not_saved() {
  local n
  n=$(chip_note_pixels)
  echo "note pixels right of the chip: $n"
  ((n > 25))
}
check_says_nothing_is_kept() {
  grep '^quentora: the data folder' "$WORK/$CASE.err"
  grep -q '^quentora: the data folder .*so this run keeps nothing: the quality level is not saved$' \
    "$WORK/$CASE.err"
}
check_says_where_the_cache_went() {
  grep '^quentora: the \(cache\|runtime\) folder' "$WORK/$CASE.err"
  grep -q '^quentora: the cache folder .*caches in a private folder in /tmp' "$WORK/$CASE.err" &&
    grep -q "^quentora: the runtime folder .*sandbox's own files go to a private folder" \
      "$WORK/$CASE.err"
}
check_says_the_sandbox_has_nowhere() {
  grep '^quentora: neither' "$WORK/$CASE.err"
  grep -q "^quentora: neither .* can hold the sandbox's own files, so the page runs without its sandbox" \
    "$WORK/$CASE.err"
}
check_says_nothing_on_stderr_of_its_own() {
  ! grep '^quentora: ' "$WORK/$CASE.err"
}
check_runs_in_a_private_folder() {
  # the folder the host made in place of a broken one, as the app's helper processes got
  # it; home_run checks that it is gone after the close
  local folder
  folder=$(for p in $(pgrep -P "$APP_PID"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | sed -n 's/^XDG_[A-Z_]*=//p'
  done | grep -o '^/.*/quentora-[A-Za-z0-9]\{6\}' | sort -u | head -n 1)
  echo "private folder: ${folder:-none}"
  [[ -n $folder && -d $folder ]] && echo "$folder" >"$WORK/$CASE.private"
}
check_pick_low_on_the_chip() {
  # a click on LOW: stored at once, gold at once
  xdotool mousemove "$((WIN_X + CHIP_LOW_X + 20))" "$((WIN_Y + WIN_H - 33))" click 1
  for _ in $(seq 1 40); do
    import -window root "$SHOT" 2>/dev/null
    (($(chip_button_gold "$CHIP_LOW_X") > 300)) && break
    sleep 0.5
  done
  echo "gold of LOW: $(chip_button_gold "$CHIP_LOW_X")"
  (($(chip_button_gold "$CHIP_LOW_X") > 300))
}
check_level_kept_from_the_last_run() {
  echo "gold of LOW $(chip_button_gold "$CHIP_LOW_X"), of MEDIUM $(chip_button_gold "$CHIP_MEDIUM_X")"
  (($(chip_button_gold "$CHIP_LOW_X") > 300 && $(chip_button_gold "$CHIP_MEDIUM_X") < 50))
}
check_storage_made_where_xdg_points() {
  ls -d "$CASE_HOME/nowhere/data/quentora" "$CASE_HOME/nowhere/cache/quentora"
}
check_first_picture_from_the_floor() {
  # the first tier the page applies is the software floor; no GPU tier comes first
  local first
  first=$(cat "$WORK/$CASE.out" "$WORK/$CASE.err" | grep -o '\[QUENTORA\] quality level [0-9]' |
    head -n 1)
  echo "first: ${first:-no tier line}; the page process has DMA-BUF renderer $(renderer_variable \
    "$(page_process "$APP_PID")")"
  [[ $first == '[QUENTORA] quality level 4' ]]
}

# home_run <name> <home> [checks...]: the real page with that home (through HOME_WRAP) until
# its scene shows, the checks, a close; reports the exit status (or how it ended)
home_run() {
  local name=$1 home=$2 status
  shift 2
  CASE=$name CASE_HOME=$home
  if ((${#HOME_WRAP[@]})); then
    start_program "${HOME_WRAP[0]}" "$name" "$home" "${HOME_WRAP[@]:1}" "$CONSOLE_APP"
  else
    start_program "$CONSOLE_APP" "$name" "$home"
  fi
  SHOT="$ARTIFACTS/$name.png"
  if WINDOW=$(find_window) && read_geometry "$WINDOW" &&
    wait_for_scene "$SHOT" $((SECONDS + 120)); then
    for check in "$@"; do run_check "$check" "${name//-/_}_$check"; done
    close_and_wait "$WINDOW"
    status=$?
    report "${name//-/_}_draws_and_exits_0" "$((status != 0))" "exit status $status"
    if [[ -s $WORK/$name.private ]]; then
      report "${name//-/_}_private_folder_removed_on_close" \
        "$([[ -e $(cat "$WORK/$name.private") ]] && echo 1 || echo 0)" "$(cat "$WORK/$name.private")"
    fi
  elif ! kill -0 "$APP_PID" 2>/dev/null; then
    wait "$APP_PID"
    status=$?
    APP_PID=""
    report "${name//-/_}_draws_and_exits_0" 1 \
      "ended by itself with status $status: $(head -c 300 "$WORK/$name.err" | tr '\n' ' ')"
  else
    report "${name//-/_}_draws_and_exits_0" 1 \
      "no scene within 120 s: $(head -c 300 "$WORK/$name.err" | tr '\n' ' ')"
    stop_app
  fi
  cp "$WORK/$name.out" "$WORK/$name.err" "$ARTIFACTS/" 2>/dev/null
}

# scramble <folder>: every file in it overwritten with as many random bytes
scramble() {
  find "$1" -type f -print0 | while IFS= read -r -d '' file; do
    head -c "$(stat -c %s "$file")" /dev/urandom >"$file.new" && mv "$file.new" "$file"
  done
}

run_hostile_homes() {
  local home can_mount=false
  mkdir -p "$WORK/mount-try"
  unshare -m mount -t tmpfs -o size=64k tmpfs "$WORK/mount-try" 2>/dev/null && can_mount=true

  # storage that works: a level picked in one run is the level of the next
  home="$WORK/kept-home"
  mkdir -p "$home"
  home_run home-kept-1 "$home" chip_has_no_note says_nothing_on_stderr_of_its_own \
    pick_low_on_the_chip
  home_run home-kept-2 "$home" level_kept_from_the_last_run

  if $can_mount; then
    mkdir -p "$WORK/full-home" "$WORK/ro-home" "$WORK/fake-node-home"
    # shellcheck disable=SC2016 # expanded by the inner shell
    HOME_WRAP=(unshare -m sh -c 'mount -t tmpfs -o size=256k tmpfs "$HOME" &&
      { dd if=/dev/zero of="$HOME/fill" bs=4k 2>/dev/null; exec "$0"; }')
    home_run home-full-disk "$WORK/full-home" says_nothing_is_kept says_where_the_cache_went \
      chip_says_level_not_saved
    # shellcheck disable=SC2016
    HOME_WRAP=(unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs "$HOME" &&
      mount -o remount,ro "$HOME" && exec "$0"')
    home_run home-read-only "$WORK/ro-home" says_nothing_is_kept chip_says_level_not_saved
    HOME_WRAP=(unshare -m "$(dirname "${BASH_SOURCE[0]}")/fake_render_node.sh")
    home_run render-node-unusable "$WORK/fake-node-home" first_picture_from_the_floor
    HOME_WRAP=()
  else
    echo "SKIP: a full disk, a read-only home and an unusable render node need a tmpfs mount" \
      "in a mount namespace of the test's own (run as root)"
  fi

  home="$WORK/share-file-home"
  mkdir -p "$home/.local"
  echo "not a folder" >"$home/.local/share"
  home_run home-local-share-a-file "$home" says_nothing_is_kept chip_says_level_not_saved \
    runs_in_a_private_folder

  home="$WORK/cache-file-home"
  mkdir -p "$home"
  echo "not a folder" >"$home/.cache"
  home_run home-cache-a-file "$home" says_where_the_cache_went chip_has_no_note \
    runs_in_a_private_folder

  # the first run's storage and shader cache, every byte scrambled
  home="$WORK/corrupt-storage-home"
  mkdir -p "$home/.local/share"
  cp -r "$WORK/kept-home/.local/share/quentora" "$home/.local/share/"
  scramble "$home/.local/share/quentora"
  home_run home-corrupt-storage "$home"
  home="$WORK/corrupt-shaders-home"
  mkdir -p "$home/.cache/quentora"
  cp -r "$WORK/kept-home/.cache/quentora/mesa_shader_cache" "$home/.cache/quentora/"
  scramble "$home/.cache/quentora/mesa_shader_cache"
  home_run home-corrupt-shader-cache "$home"

  home="$WORK/xdg-missing-home"
  mkdir -p "$home"
  APP_ENV=("XDG_DATA_HOME=$home/nowhere/data" "XDG_CACHE_HOME=$home/nowhere/cache")
  home_run xdg-folders-missing "$home" storage_made_where_xdg_points \
    says_nothing_on_stderr_of_its_own
  home="$WORK/xdg-unusable-home"
  mkdir -p "$home"
  echo "not a folder" >"$home/file"
  APP_ENV=("XDG_DATA_HOME=$home/file/data" "XDG_CACHE_HOME=$home/file")
  home_run xdg-folders-unusable "$home" says_nothing_is_kept says_where_the_cache_went \
    chip_says_level_not_saved

  # nowhere for the sandbox's own files (the cache's base folder a file, no temporary
  # folder): the page runs unconfined, and says so
  home="$WORK/no-tmp-home"
  mkdir -p "$home"
  echo "not a folder" >"$home/.cache"
  APP_ENV=("TMPDIR=$home/no-tmp")
  home_run no-place-for-sandbox-files "$home" says_the_sandbox_has_nowhere \
    unsandboxed_page_shares_the_apps_mounts chip_says_level_not_saved
  APP_ENV=()
}

# ---- a page process that never shows the page ----------------------------------------
# freeze_new_pages <app pid> <how many>: stops each new page process of the app the moment
# it shows, before it can show anything, until that many are stopped
freeze_new_pages() {
  local seen=" " n=0 p
  while ((n < $2)) && kill -0 "$1" 2>/dev/null; do
    for p in $(page_processes "$1"); do
      [[ $seen == *" $p "* ]] && continue
      kill -STOP "$p"
      seen="$seen$p "
      n=$((n + 1))
    done
    sleep 0.02
  done
}

check_message_page_instead_of_blank() {
  local area="${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" n=0
  for _ in $(seq 1 60); do
    import -window root "$SHOT" 2>/dev/null
    n=$(count_pixels "$SHOT" "$area" blue)
    ((n > 2000)) && break
    sleep 1
  done
  echo "blue pixels of the message page: $n; $(grep '^quentora: ' "$WORK/$CASE.err" | tr '\n' ' ')"
  ((n > 2000)) && grep -q '^quentora: the page did not arrive within 30 s' "$WORK/$CASE.err"
}

run_page_stalls() {
  local status
  # the first page process hangs: it is ended and the message page shows in a new one
  CASE=page-hangs
  mkdir -p "$WORK/hang-home"
  start_program "$APP" "$CASE" "$WORK/hang-home"
  freeze_new_pages "$APP_PID" 1
  SHOT="$ARTIFACTS/$CASE.png"
  if WINDOW=$(find_window) && read_geometry "$WINDOW"; then
    run_check message_page_instead_of_blank page_hangs_message_page_instead_of_blank
    close_and_wait "$WINDOW"
    status=$?
    report page_hangs_closes_with_0 "$((status != 0))" "exit status $status"
  else
    report page_hangs_window_appears 1 "$(head -c 300 "$WORK/$CASE.err")"
    stop_app
  fi
  cp "$WORK/$CASE.err" "$ARTIFACTS/"

  # every page process hangs, the message page's too: the app ends with the failure status
  # and says why, never by a signal
  CASE=pages-never-arrive
  start_program "$APP" "$CASE" "$WORK/hang-home"
  freeze_new_pages "$APP_PID" 2 &
  local freezer=$!
  wait_for_exit 90
  status=$?
  [[ $status == 124 ]] && status="still running after 90 s"
  wait "$freezer" 2>/dev/null
  report pages_never_arrive_exits_101_with_its_message \
    "$([[ $status == 101 ]] && grep -q '^error while running QUENTORA: the page.s process did not start' \
      "$WORK/$CASE.err" && echo 0 || echo 1)" "exit status $status: $(tail -n 3 "$WORK/$CASE.err" | tr '\n' ' ')"
  cp "$WORK/$CASE.err" "$ARTIFACTS/"
}
