#!/usr/bin/env bash
# korvala.exe (x86_64) under wine64 on an X display, over fresh sample
# folders in a private wine prefix: the self-test, which drives the window's
# own controls by their messages.
# Usage: tests/launcher/win32/run.sh KORVALA_EXE SAMPLE_TOOL
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sample=$2
wine=${VX_WINE64:-/usr/lib/wine/wine64}
work=$(mktemp -d /tmp/korvala-wine.XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

folder() {  # name: a fresh sample folder with korvala.exe in it
  "$sample" "$work/$1" >/dev/null 2>&1
  cp "$exe" "$work/$1/"
}

echo "-- korvala self-test"
folder self-test
start=$(date +%s.%N)
out=$(cd "$work/self-test" && timeout 180 "$wine" korvala.exe --self-test 2>&1) || { echo "$out"; echo "korvala: self-test FAILED" >&2; exit 1; }
echo "$out"
echo "$out" | grep -Eq '^[0-9]+ passed, 0 failed' || { echo "korvala: self-test FAILED" >&2; exit 1; }
awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "korvala: self-test in %.1f s (the first run makes the wine prefix)\n", b - a }'
echo "korvala: all passed"
