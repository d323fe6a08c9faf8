#!/usr/bin/env bash
# Pascal hosts on the generated unit, built for Windows and run under wine
# against the vornix.dll of the same target, which the unit loads by name
# from the program's folder:
#   win64  ppcx64 -Twin64, under wine64, against the x86_64 DLL;
#   win32  the simulator's own case: i386-win32 (stdcall), under wine32,
#          against the product's i686 DLL.
# Three programs: the README's host (docs/examples/host.pas: screenshot, log,
# the Cyrillic line as CP1251), a probe of the unit's record layouts checked
# against the target's C compiler, and tests/pascal/scene_record.pas (the
# record SceneSetObj takes by value).
# Debian ships no Windows units for Free Pascal, nor an i386 cross compiler:
# both are built here from the installed fpc-source (a few seconds each) and
# kept in the build folder. Needs an X display and a WINEPREFIX.
# Usage: tests/windows/pascal_host.sh win64|win32 WIN_BUILD_DIR PASCAL_UNIT API_JSON
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
target=$1
build=$(cd "$2" && pwd)
unit=$(realpath -m "$3")
api=$(realpath -m "$4")
fail() { echo "pascal_host.sh ($target): $*" >&2; exit 1; }
case $target in
  win64) cpu=x86_64 wine=${VX_WINE64:-/usr/lib/wine/wine64} cc=x86_64-w64-mingw32-gcc ;;
  win32) cpu=i386 wine=${VX_WINE32:-/usr/lib/wine/wine} cc=i686-w64-mingw32-gcc ;;
  *) fail "the target is win64 or win32" ;;
esac
command -v ppcx64 >/dev/null || fail "no ppcx64 (Debian package fp-compiler)"
[ -f "$unit" ] || fail "no Pascal unit $unit (build the Linux tree's vornix_api first)"
[ -f "$api" ] || fail "no API list $api (build the Linux tree's vornix_api first)"
[ -f "$build/vornix.dll" ] || fail "no $build/vornix.dll"
version=$(ppcx64 -iV)
source=/usr/share/fpcsrc/$version
rtl=$source/rtl
[ -d "$rtl/$target" ] || fail "no $rtl/$target (Debian package fpc-source)"

# The i386 cross compiler: the installed one's sources, with the message
# tables its build generates from the installed message file.
compiler=ppcx64
if [ $cpu = i386 ]; then
  compiler=$build/fpc-i386/ppcross386
  if [ ! -x "$compiler" ]; then
    out=$build/fpc-i386
    rm -rf "$out" && mkdir -p "$out/units" "$out/msg"
    messages=/usr/lib/$(gcc -print-multiarch)/fpc/$version/msg/errore.msg
    [ -f "$messages" ] || fail "no $messages (Debian package fp-compiler)"
    (ppcx64 -FU"$out/units" -o"$out/msg2inc" "$source/compiler/utils/msg2inc.pp" &&
      cd "$out/msg" && "$out/msg2inc" "$messages" msg msg &&
      cd "$source/compiler" &&
      ppcx64 -di386 -O2 -Fi"$out/msg" -Fui386 -Fii386 -Fux86 -Fix86 -Fusystems -Fisystems -Fu. -Fi. \
        -FU"$out/units" -o"$compiler.new" pp.pas && mv "$compiler.new" "$compiler") >"$out.log" 2>&1 ||
      { tail -n 20 "$out.log" >&2; fail "the i386 cross compiler does not build"; }
  fi
fi

units=$build/fpc-$target-rtl
if [ ! -f "$units/sysutils.ppu" ]; then
  rm -rf "$units" && mkdir -p "$units"
  flags=(-T"$target" -P"$cpu" -n -Sg -O2 -FU"$units" -Fi"$rtl/$target")
  for d in inc $cpu x86 win win/wininc objpas objpas/sysutils objpas/classes charmaps; do
    flags+=(-Fi"$rtl/$d" -Fu"$rtl/$d")
  done
  (cd "$rtl/$target" && "$compiler" "${flags[@]}" -Us system.pp && "$compiler" "${flags[@]}" "$rtl/objpas/objpas.pp" &&
    "$compiler" "${flags[@]}" buildrtl.pp) >"$units.log" 2>&1 ||
    { tail -n 20 "$units.log" >&2; fail "the $target run-time library does not build"; }
fi

work=$(mktemp -d /tmp/vornix-pascal-$target.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/run"
cp "$root/docs/examples/host.pas" "$root/tests/pascal/scene_record.pas" "$unit" "$work/src/"
python3 "$root/tests/pascal/layout_probe.py" pascal "$api" "$unit" >"$work/src/layout.pas"
compile() {  # program.pas [defines...]
  local name=${1%.pas}
  shift
  "$compiler" -T"$target" -P"$cpu" -n -Sew -vew "$@" -Fu"$units" -FU"$work/src" -o"$work/run/$name.exe" \
    "$work/src/$name.pas" >"$work/fpc-$name.log" 2>&1 ||
    { cat "$work/fpc-$name.log" >&2; fail "$name.pas does not build"; }
}
compile host.pas
compile scene_record.pas
compile layout.pas -dVORNIX_MANUAL_LOAD
cp "$build/vornix.dll" "$work/run/"
cd "$work/run"

timeout 60 "$wine" layout.exe >"$work/layout.txt" || fail "layout.exe failed under wine"
python3 "$root/tests/pascal/layout_probe.py" c "$api" "$work/layout.txt" >"$work/layout.c" ||
  fail "the layout probe printed no layout"
"$cc" -std=c11 -fsyntax-only -I "$root/engine/include" "$work/layout.c" ||
  fail "the unit's records are laid out other than $cc lays out vornix.h's"

timeout 120 "$wine" host.exe || fail "host.exe failed under wine"
python3 "$root/tests/install/check_host_run.py" "$work/run" || fail "host.exe left the wrong results"
LC_ALL=C grep -q "$(printf 'Привет из Паскаля' | iconv -f utf-8 -t cp1251)" Vornix_Log.txt ||
  fail "the Cyrillic line did not reach the log as CP1251"

out=$(timeout 60 "$wine" scene_record.exe) || fail "scene_record.exe failed under wine: $out"
[[ $out == *"scene_record: passed"* ]] || fail "scene_record.exe did not pass: $out"
echo "pascal_host.sh: the Pascal hosts ran as $target under $(basename "$wine")"
