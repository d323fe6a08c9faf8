#!/usr/bin/env bash
# The Windows archive as someone on Windows gets it: unpacked into a scratch
# folder, it holds exactly its files, and under wine its own binaries work:
# its qpk.exe packs a texture that a host (session_host.exe) draws through
# its vornix.dll, its obj2kmd.exe writes the model the Linux tool writes, and
# its korvala.exe passes its self-test in a simulator folder with the
# archive's language files. Needs an X display (scripts/with-display.sh).
# Usage: tests/windows/zip_run.sh ZIP BUILD_DIR WINE SAMPLE_TOOL
# (BUILD_DIR: the tree of the archive's architecture, for session_host.exe;
# WINE: the loader for that architecture.)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(cd "$2" && pwd)
wine=$3
sample=$4
linux_obj2kmd=${VX_OBJ2KMD:-$root/build/obj2kmd}
[ -x "$linux_obj2kmd" ] || { echo "zip_run: the Linux tree's $linux_obj2kmd is missing" >&2; exit 1; }

work=$(mktemp -d /tmp/vornix-zip-run.XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" VORNIX_MESSAGEBOX=log
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "zip_run: $*" >&2; exit 1; }

mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip")
name=$(basename "$zip" .zip)
dir="$work/unpacked/$name"
[[ $name =~ ^vornix-windows-[0-9]+\.[0-9]+(\.[0-9]+)*$ ]] || fail "the archive's name $name has no version"
expected="$name/
$name/LICENSE.txt
$name/README.txt
$name/korvala.exe
$name/lang/
$name/lang/English.lng
$name/lang/Russian.lng
$name/obj2kmd.exe
$name/qpk.exe
$name/vornix.dll
$name/vornix.h
$name/vornix_api.json
$name/vornix_plugin.h"
entries=$(cd "$work/unpacked" && find "$name" -mindepth 0 | while read -r p; do [ -d "$p" ] && echo "$p/" || echo "$p"; done | LC_ALL=C sort)
[ "$entries" = "$expected" ] || { diff <(echo "$expected") <(echo "$entries") >&2 || true; fail "the archive's files differ (< expected, > found)"; }
cmp -s "$dir/vornix.h" "$root/engine/include/vornix.h" || fail "vornix.h is not the project's header"
grep -q 'Vista' "$dir/README.txt" || fail "the README does not name the minimum Windows version"
grep -q $'\r$' "$dir/LICENSE.txt" || fail "LICENSE.txt has no CR LF line ends"
echo "zip_run: $name holds exactly its $(echo "$expected" | grep -vc '/$') files"

# The archive's qpk.exe packs the texture (16x8, left half red, right half
# blue); the host draws it from that package through the archive's DLL.
mkdir "$work/session"
convert -size 8x8 xc:'#FF0000' -size 8x8 xc:'#0000FF' +append -type TrueColor "$work/session/halves.tga"
(cd "$work/session" && timeout 180 "$wine" "$dir/qpk.exe" create textures.qpk halves.tga) || fail "qpk.exe create failed"
rm "$work/session/halves.tga"
(cd "$work/session" && timeout 60 "$wine" "$dir/qpk.exe" verify textures.qpk) || fail "qpk.exe verify failed"
# The host sits apart from the build's own vornix.dll, and loads the
# archive's by its full path.
cp "$build/session_host.exe" "$work/session/"
echo "-- session_host.exe against the archive's vornix.dll"
(cd "$work/session" && VORNIX_CODEPAGE=1251 timeout 180 "$wine" session_host.exe "$dir/vornix.dll" textures.qpk halves.tga) ||
  fail "the host failed on the archive's vornix.dll"

# The archive's obj2kmd.exe writes what the Linux tool writes.
mkdir "$work/model"
cat > "$work/model/quad.obj" <<'OBJ'
mtllib quad.mtl
v 0 0 0
v 2 0 0
v 2 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl paint
f 1/1/1 2/2/1 3/3/1 4/4/1
OBJ
printf 'newmtl paint\nKd 0.25 0.5 0.75\n' > "$work/model/quad.mtl"
(cd "$work/model" && timeout 60 "$wine" "$dir/obj2kmd.exe" quad.obj quad-win.kmd >/dev/null) || fail "obj2kmd.exe failed"
(cd "$work/model" && "$linux_obj2kmd" quad.obj quad-linux.kmd >/dev/null)
cmp "$work/model/quad-win.kmd" "$work/model/quad-linux.kmd" || fail "obj2kmd.exe wrote another model than the Linux tool"
echo "zip_run: obj2kmd.exe wrote the Linux tool's model ($(stat -c %s "$work/model/quad-win.kmd") bytes)"

# Korvala in a sample simulator folder that has only the archive's language
# files. The version request goes to a closed port on 127.0.0.1.
"$sample" "$work/sim" >/dev/null 2>&1
rm -rf "$work/sim/lang"
cp -r "$dir/lang" "$dir/korvala.exe" "$work/sim/"
echo "-- korvala.exe --self-test"
out=$(cd "$work/sim" && KORVALA_UPDATE_SERVER="http://127.0.0.1:9" timeout 180 "$wine" korvala.exe --self-test 2>&1) ||
  { echo "$out"; fail "korvala.exe self-test FAILED"; }
echo "$out" | tail -1
echo "$out" | grep -Eq '^[0-9]+ passed, 0 failed' || { echo "$out"; fail "korvala.exe self-test FAILED"; }
echo "zip_run: all passed"
