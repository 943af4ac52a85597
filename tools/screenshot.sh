#!/usr/bin/env bash
# The README picture: the real app on a private Xvfb (no window manager), captured as
# soon as the 3D scene is drawn, then compressed to stay small (a JPEG, or a palette
# PNG when the output ends in .png).
#
#   tools/screenshot.sh [build dir] [output]     (defaults: build, docs/screenshot.jpg)
#
# SCREENSHOT_LEVEL (default "high") is stored in the fresh home's local storage first:
# the picture shows the richest tier a machine with a GPU keeps. Without a GPU the
# adaptive downgrade lowers it within seconds, so the first drawn frames are the ones
# taken. SCREENSHOT_QUALITY (JPEG, default 80) and SCREENSHOT_COLORS (PNG, default 128)
# trade size for fidelity.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
OUTPUT=${2:-docs/screenshot.jpg}
LEVEL=${SCREENSHOT_LEVEL:-high}
QUALITY=${SCREENSHOT_QUALITY:-80}
COLORS=${SCREENSHOT_COLORS:-128}
APP="$BUILD_DIR/quentora"
[[ -x $APP ]] || { echo "no $APP: run make build first"; exit 1; }

WORK=$(mktemp -d /tmp/quentora-screenshot.XXXXXX)
XVFB_PID=""
APP_PID=""
cleanup() {
  [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 1 100); do
  [[ -s $WORK/display ]] && break
  sleep 0.1
done
export DISPLAY=":$(tr -d '\n' <"$WORK/display")"

mkdir -p "$WORK/home"
python3 tools/benchmark/lib/seed_webkit_level.py "$WORK/home" "$LEVEL"
env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME="$WORK/home" \
  "$APP" >"$WORK/app.log" 2>&1 &
APP_PID=$!

window=""
for _ in $(seq 1 60); do
  window=$(xdotool search --onlyvisible --name '^QUENTORA' 2>/dev/null | head -n 1) || true
  [[ -n $window ]] && break
  sleep 0.5
done
[[ -n $window ]] || { echo "no window within 30 s"; cat "$WORK/app.log"; exit 1; }

# Drawn: the middle of the stage (tub, water, pods) has contrast and shows the water's
# turquoise, which neither the empty dark stage nor the page's overlay has.
scene_drawn() {
  local crop="640x320+320+220" spread turquoise
  spread=$(convert "$1" -crop "$crop" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)
  turquoise=$(convert "$1" -crop "$crop" +repage -depth 8 txt:- |
    awk -F '[(),]' 'NR > 1 { r = $3 + 0; g = $4 + 0; b = $5 + 0
      if (g > 120 && g >= r + 12 && b >= r + 12) n++ } END { print n + 0 }')
  awk -v s="$spread" -v t="$turquoise" 'BEGIN { exit !(s > 0.05 && t > 2000) }'
}

shot="$WORK/shot.png"
drawn=""
for _ in $(seq 1 180); do
  import -window "$window" "$shot" 2>/dev/null || true
  if [[ -s $shot ]] && scene_drawn "$shot"; then
    drawn=yes
    break
  fi
  sleep 0.5
done
[[ -n $drawn ]] || { echo "the scene was not drawn within 90 s"; exit 1; }

mkdir -p "$(dirname "$OUTPUT")"
if [[ $OUTPUT == *.png ]]; then
  convert "$shot" -strip -dither FloydSteinberg -colors "$COLORS" "PNG8:$OUTPUT"
else
  convert "$shot" -strip -sampling-factor 4:2:0 -interlace Plane -quality "$QUALITY" "$OUTPUT"
fi
echo "$OUTPUT: $(identify -format '%wx%h' "$OUTPUT"), $(($(stat -c %s "$OUTPUT") / 1024)) KB"
