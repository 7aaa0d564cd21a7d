#!/bin/sh
# Draws the seven preset GIFs offered in the page's Media tab into app-gifs/ (small looping
# animations made of plain shapes). Needs ImageMagick's `convert`. Run from anywhere:
#   sh scripts/draw-app-gifs.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/app-gifs"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
S=96
N=8

# frame <file> <background> <draw commands...>
frame() {
  f=$1; bg=$2; shift 2
  convert -size ${S}x${S} "xc:$bg" "$@" "$f"
}

# Sine of frame i scaled to amplitude a (integer result).
wave() { awk -v i="$1" -v n="$N" -v a="$2" 'BEGIN { printf "%d", a * sin(6.2832 * i / n) }'; }

finish() {
  convert -delay "$2" -loop 0 "$tmp"/f*.png -layers Optimize "$out/$1"
  rm -f "$tmp"/f*.png
}

# A stick figure whose arms swing and body bobs.
i=0; while [ $i -lt $N ]; do
  d=$(wave $i 6); a=$(wave $i 18)
  frame "$tmp/f$i.png" "#fde68a" -stroke "#1e293b" -strokewidth 4 -fill none \
    -draw "circle 48,$((24 + d)) 48,$((14 + d))" \
    -draw "line 48,$((34 + d)) 48,$((64 + d))" \
    -draw "line 48,$((42 + d)) 24,$((30 + a))" -draw "line 48,$((42 + d)) 72,$((30 - a))" \
    -draw "line 48,$((64 + d)) 34,88" -draw "line 48,$((64 + d)) 62,88"
  i=$((i + 1)); done
finish "Dance Dancing GIF.gif" 10

# Disco: coloured squares flashing in turn.
colors="#ef4444 #f59e0b #22c55e #3b82f6 #a855f7 #ec4899"
i=0; while [ $i -lt $N ]; do
  args=""
  k=0
  for c in $colors; do
    x=$(( (k % 3) * 32 )); y=$(( (k / 3) * 48 ))
    if [ $(( (k + i) % 2 )) -eq 0 ]; then fill=$c; else fill="#111827"; fi
    args="$args -fill \"$fill\" -draw \"rectangle $x,$y $((x + 31)),$((y + 47))\""
    k=$((k + 1))
  done
  eval frame "\"$tmp/f$i.png\"" "\"#111827\"" $args
  i=$((i + 1)); done
finish "Dance Party Dancing GIF.gif" 15

# A birthday cake whose candle flame flickers.
i=0; while [ $i -lt $N ]; do
  h=$(( 10 + $(wave $i 4) ))
  frame "$tmp/f$i.png" "#fce7f3" -fill "#f472b6" -draw "rectangle 18,52 78,84" \
    -fill "#fbcfe8" -draw "rectangle 18,52 78,60" -fill "#60a5fa" -draw "rectangle 45,32 51,52" \
    -fill "#f59e0b" -draw "ellipse 48,$((30 - h / 2)) 4,$h 0,360"
  i=$((i + 1)); done
finish "Excited Happy Birthday GIF.gif" 10

# A ball bouncing.
i=0; while [ $i -lt $N ]; do
  y=$(( 70 - $(awk -v i=$i -v n=$N 'BEGIN { s = sin(3.1416 * i / n); printf "%d", 50 * s }') ))
  frame "$tmp/f$i.png" "#e0f2fe" -fill "#0ea5e9" -draw "circle 48,$y 48,$((y + 12))" \
    -fill "#94a3b8" -draw "rectangle 0,84 95,95"
  i=$((i + 1)); done
finish "gif.gif" 8

# A goat (box body, head) opening its mouth.
i=0; while [ $i -lt $N ]; do
  m=$(( i % 4 < 2 ? 2 : 8 ))
  frame "$tmp/f$i.png" "#dcfce7" -fill "#f5f5f4" -stroke "#57534e" -strokewidth 2 \
    -draw "roundrectangle 20,44 64,70 8,8" -draw "line 28,70 28,86" -draw "line 56,70 56,86" \
    -draw "ellipse 72,40 12,10 0,360" -draw "line 66,30 60,20" -draw "line 74,30 72,18" \
    -fill "#57534e" -draw "ellipse 82,46 5,$m 0,360" -draw "circle 74,37 74,38"
  i=$((i + 1)); done
finish "Goat Bleating GIF.gif" 12

# A cat face that blinks and wiggles its ears.
i=0; while [ $i -lt $N ]; do
  e=$(( i == 3 || i == 4 ? 1 : 6 )); w=$(wave $i 3)
  frame "$tmp/f$i.png" "#ede9fe" -fill "#fb923c" \
    -draw "polygon 22,$((36 + w)) 30,12 44,30" -draw "polygon 74,$((36 - w)) 66,12 52,30" \
    -draw "circle 48,54 48,24" -fill "#1e293b" \
    -draw "ellipse 37,48 4,$e 0,360" -draw "ellipse 59,48 4,$e 0,360" \
    -fill none -stroke "#1e293b" -strokewidth 2 -draw "arc 40,58 56,70 0,180"
  i=$((i + 1)); done
finish "Happy Cat GIF.gif" 12

# Confetti falling.
i=0; while [ $i -lt $N ]; do
  args=""
  k=0
  for c in $colors $colors; do
    x=$(( (k * 37 + 7) % 90 )); y=$(( (k * 23 + i * 12) % 96 ))
    args="$args -fill \"$c\" -draw \"rectangle $x,$y $((x + 5)),$((y + 8))\""
    k=$((k + 1))
  done
  eval frame "\"$tmp/f$i.png\"" "\"#fefce8\"" $args
  i=$((i + 1)); done
finish "Party Congrats GIF.gif" 10
