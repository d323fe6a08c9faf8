#!/usr/bin/env bash
# The Pascal host (docs/examples/host.pas on the generated unit) built for
# Windows and run under wine64 against the x86_64 vornix.dll, which it loads
# by name from its own folder. Debian ships no Windows units for Free Pascal:
# the win64 run-time library is built here from the installed fpc-source
# (a few seconds). Needs an X display and a WINEPREFIX.
# Usage: tests/windows/pascal_host.sh WIN_BUILD_DIR PASCAL_UNIT
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
unit=$2
wine=${VX_WINE64:-/usr/lib/wine/wine64}
fail() { echo "pascal_host.sh: $*" >&2; exit 1; }
command -v ppcx64 >/dev/null || fail "no ppcx64 (Debian package fp-compiler)"
[ -f "$unit" ] || fail "no Pascal unit $unit (build the Linux tree's vornix_api first)"
version=$(ppcx64 -iV)
rtl=/usr/share/fpcsrc/$version/rtl
[ -d "$rtl/win64" ] || fail "no $rtl/win64 (Debian package fpc-source)"

units=$build/fpc-win64-rtl
if [ ! -f "$units/sysutils.ppu" ]; then
  rm -rf "$units" && mkdir -p "$units"
  flags=(-Twin64 -Px86_64 -n -Sg -O2 -FU"$units" -Fi"$rtl/win64")
  for d in inc x86_64 win win/wininc objpas objpas/sysutils objpas/classes charmaps; do
    flags+=(-Fi"$rtl/$d" -Fu"$rtl/$d")
  done
  (cd "$rtl/win64" && ppcx64 "${flags[@]}" -Us system.pp && ppcx64 "${flags[@]}" "$rtl/objpas/objpas.pp" &&
    ppcx64 "${flags[@]}" buildrtl.pp) >"$build/fpc-win64-rtl.log" 2>&1 ||
    { tail -n 20 "$build/fpc-win64-rtl.log" >&2; fail "the win64 run-time library does not build"; }
fi

work=$(mktemp -d /tmp/vornix-pascal-win.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/run"
cp "$root/docs/examples/host.pas" "$unit" "$work/src/"
ppcx64 -Twin64 -Px86_64 -Sew -vew -Fu"$units" -FU"$work/src" -o"$work/run/host.exe" "$work/src/host.pas" \
  >"$work/fpc.log" 2>&1 || { cat "$work/fpc.log" >&2; fail "host.pas does not build for win64"; }
cp "$build/vornix.dll" "$work/run/"
(cd "$work/run" && timeout 120 "$wine" host.exe) || fail "host.exe failed under wine64"
python3 "$root/tests/install/check_host_run.py" "$work/run" || fail "host.exe left the wrong results"
LC_ALL=C grep -q "$(printf 'Привет из Паскаля' | iconv -f utf-8 -t cp1251)" "$work/run/Vornix_Log.txt" ||
  fail "the Cyrillic line did not reach the log as CP1251"
echo "pascal_host.sh: the Pascal host ran under wine64"
