#!/usr/bin/env bash
# Builds tests/windows/backend_smoke.cpp with the Win32 backend's JPEG,
# socket, audio and video-file sources (mingw-w64) and runs it in a fresh
# prefix: x86_64 under wine64, i686 under wine32. Fixtures are made here with
# ImageMagick and ffmpeg.
# Usage: tests/windows/backend_smoke.sh [x86_64|i686]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
arch=${1:-x86_64}
case $arch in
  x86_64) wine=${WINE64:-/usr/lib/wine/wine64}
          [ -x "$wine" ] || wine=$(command -v wine64 || command -v wine) ;;
  i686)   wine=${WINE32:-/usr/lib/wine/wine} ;;
  *) echo "backend_smoke.sh: unknown architecture $arch" >&2; exit 1 ;;
esac
[ -x "$wine" ] || { echo "backend_smoke.sh: no wine for $arch ($wine)" >&2; exit 1; }
work=$(mktemp -d)
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
# The prefix's server must have ended before the prefix can go.
trap 'WINEPREFIX="$work/prefix" "$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

"$arch-w64-mingw32-g++" -std=c++20 -O1 -Wall -Wextra -I"$root/engine" -o "$work/backend_smoke.exe" \
  "$root/tests/windows/backend_smoke.cpp" "$root/engine/platform/win32/jpeg.cpp" \
  "$root/engine/platform/win32/sockets.cpp" "$root/engine/platform/win32/audio.cpp" \
  "$root/engine/platform/win32/video_file.cpp" "$root/engine/platform/win32/outline_font.cpp" \
  "$root/engine/platform/win32/locale.cpp" "$root/engine/platform/common/host_lookup.cpp" \
  "$root/engine/platform/common/code_page_name.cpp" \
  -static -lole32 -lwindowscodecs -luuid -lws2_32 -liphlpapi -lwinmm -lvfw32 -lopengl32 -lgdi32

# 32 x 16: left half red, right half blue with its bottom quarter green.
convert -size 32x16 xc:red -fill blue -draw 'rectangle 16,0 31,15' -fill lime -draw 'rectangle 16,8 31,15' \
  -quality 100 -sampling-factor 1x1 "$work/quadrants.jpg"
convert "$work/quadrants.jpg" "$work/quadrants.png"
convert -size 8x8 xc:'gray(50%)' -colorspace Gray -quality 95 "$work/grey.jpg"
# Ten frames of 32 x 16: top left red, top right green, bottom half blue.
ffmpeg -loglevel error -f lavfi \
  -i 'color=c=red:s=32x16:r=10:d=1,drawbox=x=0:y=8:w=32:h=8:color=blue:t=fill,drawbox=x=16:y=0:w=16:h=8:color=lime:t=fill' \
  -c:v rawvideo -pix_fmt bgr24 "$work/bands.avi"
ffmpeg -loglevel error -i "$work/bands.avi" -c:v rawvideo -pix_fmt rgb555le "$work/bands555.avi"
perl "$root/tests/windows/avi_rgb565.pl" "$work/bands555.avi" "$work/bands565.avi"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Outline fonts need a display: run under scripts/with-display.sh for them.
"$wine" "$work/backend_smoke.exe" 'Z:'"${work//\//\\}" ${DISPLAY:+gl}
