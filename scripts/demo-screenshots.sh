#!/usr/bin/env bash
# Regenerates the README's pictures of the demo tour: runs the demo headless
# through scripts/demo.sh (which builds it and makes the sample data), which
# leaves one screenshot per scene, tour-<key>-<scene>.bmp, in out/demo, and
# turns each into a PNG 400 pixels wide, docs/demo-<key>-<scene>.png.
# Arguments go to the demo (default: --tour 300 --screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--tour 300 --screenshot)
# Screenshots of an earlier run must not pass for this one's.
rm -f out/demo/tour-*.bmp
bash scripts/demo.sh "${args[@]}"
shots=(out/demo/tour-*.bmp)
if [ ! -e "${shots[0]}" ]; then
  echo "demo-screenshots: the demo left no screenshot (see out/demo/Vornix_Log.txt)" >&2
  exit 1
fi
for shot in "${shots[@]}"; do
  name=$(basename "$shot" .bmp)
  png="$root/docs/demo-${name#tour-}.png"
  # -strip drops the dates ImageMagick writes; 256 colours halve the size and look the same.
  convert "$shot" -resize 400x -strip -colors 256 -define png:compression-level=9 "$png"
  echo "demo-screenshots: $png"
done
