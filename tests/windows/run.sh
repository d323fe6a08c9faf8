#!/usr/bin/env bash
# Runs the Windows hosts against the x86_64 vornix.dll under wine64. Needs an
# X display (scripts/with-display.sh) and a WINEPREFIX; makes its fixtures
# with ImageMagick and the project's package tool.
# Usage: tests/windows/run.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
wine=${VX_WINE64:-/usr/lib/wine/wine64}
qpk=${VX_QPK:-$root/build/qpk}
[ -x "$qpk" ] || { echo "run.sh: the package tool $qpk is missing (build the Linux tree first)" >&2; exit 1; }

work=$(mktemp -d /tmp/vornix-winhost.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The texture: 16x8, left half red, right half blue, written by ImageMagick.
convert -size 8x8 xc:'#FF0000' -size 8x8 xc:'#0000FF' +append -type TrueColor "$work/halves.tga"
( cd "$work" && "$qpk" create textures.qpk halves.tga >/dev/null && rm halves.tga )

failed=0
run() {  # name, then the program and its arguments
  local name=$1; shift
  echo "-- $name"
  if ! (cd "$work/$name" && timeout 180 "$wine" "$@"); then
    echo "run.sh: $name FAILED" >&2
    failed=1
  fi
}

mkdir -p "$work/session" && cp "$work/textures.qpk" "$work/session/"
run session "$build/session_host.exe" "$build/vornix.dll" textures.qpk halves.tga

mkdir -p "$work/panel"
run panel "$build/panel_host.exe" "$build/vornix.dll"

exit $failed
