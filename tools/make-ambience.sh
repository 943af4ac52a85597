#!/bin/sh
# Regenerates page/public/audio/jacuzzi-ambience.mp3, the looping hot-tub ambience.
# Needs node, sox and lame; the normal build uses the committed clip and runs none of this.
#
#   tools/make-ambience.sh [out.mp3]
#
# 1. synthesize a loop of 667 x 1152 samples at 32 kHz whose end flows into its start
# 2. encode it at 64 kbit/s CBR mono: LAME adds its Info frame and 576 samples of
#    delay, and the minimal end padding fills exactly 668 audio frames (669 in all)
# 3. put our 44-byte ID3v2.4 tag in front and check every byte rule of the format
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-"$root/page/public/audio/jacuzzi-ambience.mp3"}
frames=669

for tool in node sox lame; do
  command -v "$tool" >/dev/null 2>&1 || { echo "make-ambience: $tool is required" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

node "$here/ambience/synth.mjs" "$work/loop.wav"

# Listen-check in numbers: no sample may reach full scale.
sox "$work/loop.wav" -n stats 2>&1 | grep -E 'Pk lev dB|RMS lev dB|Length s'
peak=$(sox "$work/loop.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
awk -v p="$peak" 'BEGIN { exit !(p < 0.9) }' || { echo "make-ambience: peak $peak is too hot" >&2; exit 1; }

# No ID3 tags from lame (it writes none unless asked); -T forces the Info frame.
lame --quiet -T -q 2 -m m -b 64 --cbr --resample 32 --noreplaygain "$work/loop.wav" "$work/bare.mp3"

mkdir -p "$(dirname "$out")"
node "$here/ambience/finishClip.mjs" "$work/bare.mp3" "$out" "$frames"

# The decoded clip must not clip either (MPEG coding can overshoot the source).
sox "$out" -n stats 2>&1 | grep -E 'Pk lev dB|RMS lev dB|Length s'
decoded=$(sox "$out" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
awk -v p="$decoded" 'BEGIN { exit !(p < 0.98) }' || { echo "make-ambience: decoded peak $decoded" >&2; exit 1; }
echo "wrote $out"
