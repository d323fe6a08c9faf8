#!/usr/bin/env bash
# cpack -G DEB makes the packages a Debian user expects: libvornix1 (the
# stripped library, soname libvornix.so.1), libvornix-dev, vornix-tools,
# python3-vornix and korvala, the debug symbols in -dbgsym packages, each with
# the project's version, a maintainer, the licence and its own dependencies.
# Then all of them are unpacked into a scratch root (dpkg -x), and hosts in C,
# Python and Pascal build and run against that root, as do the tools.
# Usage: deb_package_test.sh BUILD_DIR SOURCE_DIR C_COMPILER [FPC]
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
cc=$3
fpc=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb package test: $*" >&2; exit 1; }
version=$(sed -n 's/^Version: //p' "$build/vornix.pc")
[ -n "$version" ] || fail "no version in vornix.pc"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null)
out=$work/out
expected="korvala-dbgsym_$version-1_amd64.ddeb korvala_$version-1_amd64.deb libvornix-dev_$version-1_amd64.deb"
expected+=" libvornix1-dbgsym_$version-1_amd64.ddeb libvornix1_$version-1_amd64.deb python3-vornix_$version-1_all.deb"
expected+=" vornix-tools-dbgsym_$version-1_amd64.ddeb vornix-tools_$version-1_amd64.deb"
made=$(cd "$out" && ls *.deb *.ddeb | sort | tr '\n' ' ')
[ "$made" = "$expected " ] || fail "expected the packages $expected, got $made"
deb() { echo "$out/$1_$version-1_$([ "$1" = python3-vornix ] && echo all || echo amd64).deb"; }

# The licence text as LICENSE has it, from its first paragraph on.
sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE" >"$work/licence"
[ -s "$work/licence" ] || fail "LICENSE holds no MIT licence text"

for p in libvornix1 libvornix-dev vornix-tools python3-vornix korvala; do
  f=$(deb $p)
  [ "$(dpkg-deb -f "$f" Package)" = "$p" ] || fail "$f: package name"
  [ "$(dpkg-deb -f "$f" Version)" = "$version-1" ] || fail "$p: version $(dpkg-deb -f "$f" Version)"
  maintainer=$(dpkg-deb -f "$f" Maintainer)
  [[ $maintainer =~ ^The\ Vornix\ and\ Korvala\ developers\ \<[a-z]+@[a-z.-]+\.[a-z]+\>$ && $maintainer != *localhost* ]] ||
    fail "$p: maintainer '$maintainer'"
  [ -n "$(dpkg-deb -f "$f" Description)" ] || fail "$p: no description"
  dpkg-deb --fsys-tarfile "$f" | tar -xO "./usr/share/doc/$p/copyright" >"$work/copyright" ||
    fail "$p has no /usr/share/doc/$p/copyright"
  grep -qx 'Copyright: The Vornix and Korvala developers' "$work/copyright" || fail "$p: copyright holder"
  grep -qx 'License: Expat' "$work/copyright" || fail "$p: licence name"
  sed -n '/^License: Expat$/,$p' "$work/copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' >"$work/copyright.text"
  cmp -s "$work/copyright.text" "$work/licence" || fail "$p: the copyright file does not hold LICENSE's text"
  dpkg-deb -c "$f" | awk '{print $6}' | sed 's|^\./|/|' >"$work/$p.contents"
done

# What each package holds, and what it must leave to the others.
has() {  # package, regular expressions of paths
  local p=$1
  shift
  for pattern in "$@"; do grep -q "^$pattern$" "$work/$p.contents" || fail "$p lacks $pattern"; done
}
lacks() {
  local p=$1
  shift
  for pattern in "$@"; do ! grep -q "$pattern" "$work/$p.contents" || fail "$p holds $pattern"; done
}
has libvornix1 '/usr/lib/.*libvornix\.so\.1' "/usr/lib/.*libvornix\.so\.$version"
lacks libvornix1 'libvornix\.so$' '/include/' '/bin/' '\.py$' 'pkgconfig'
has libvornix-dev '/usr/lib/.*libvornix\.so' '/usr/include/vornix\.h' '/usr/include/vornix_plugin\.h' \
  '/usr/lib/.*pkgconfig/vornix\.pc' '/usr/lib/.*cmake/Vornix/VornixConfig\.cmake' \
  '/usr/lib/.*cmake/Vornix/VornixTargets\.cmake' '/usr/share/vornix/vornix_api\.json' \
  '/usr/share/vornix/pascal/vornix\.pas' '/usr/share/doc/libvornix-dev/host-guide\.md' \
  '/usr/share/doc/libvornix-dev/examples/host\.c' '/usr/share/doc/libvornix-dev/examples/host\.py' \
  '/usr/share/doc/libvornix-dev/examples/host\.pas'
lacks libvornix-dev 'libvornix\.so\.1' '/bin/'
tools="qpk fontmaker obj2kmd vxnet vornix-view"
for t in $tools; do has vornix-tools "/usr/bin/$t" "/usr/share/man/man1/$t\.1\.gz"; done
lacks vornix-tools '/lib/' '/include/' 'korvala'
has python3-vornix '/usr/lib/python3/dist-packages/vornix\.py'
lacks python3-vornix '\.so' '/bin/'
has korvala '/usr/bin/korvala' '/usr/share/korvala/lang/Russian\.lng' '/usr/share/korvala/lang/English\.lng'
lacks korvala 'vornix'

# Each package depends on what it uses, and only on that.
depends() { dpkg-deb -f "$(deb "$1")" Depends; }
needs() {  # package, dependencies it must name (words), then -- and those it must not
  local p=$1 d
  d=$(depends "$p")
  shift
  local must=1
  for w in "$@"; do
    if [ "$w" = -- ]; then must=0; continue; fi
    if [ $must = 1 ]; then [[ $d == *"$w"* ]] || fail "$p: Depends lacks $w: $d"
    else [[ $d != *"$w"* ]] || fail "$p: Depends names $w: $d"; fi
  done
}
needs libvornix1 libsdl2 libopenal libavformat libjpeg -- python3 libqt6 libvornix
needs libvornix-dev "libvornix1 (= $version-1)" -- libsdl2 libqt6 python3
needs vornix-tools "libvornix1 (= $version-1)" libfreetype6 -- libqt6 python3
[ "$(depends python3-vornix)" = "libvornix1 (= $version-1), python3" ] ||
  fail "python3-vornix: Depends $(depends python3-vornix)"
needs korvala libqt6widgets6 libqt6network6 -- libvornix libopenal libavformat python3

# Stripped, with the symbols in -dbgsym under the library's build id.
root=$work/root
for p in libvornix1 libvornix-dev vornix-tools python3-vornix korvala; do dpkg -x "$(deb $p)" "$root"; done
dpkg -x "$out/libvornix1-dbgsym_$version-1_amd64.ddeb" "$work/dbgsym"
lib=$(find "$root" -name "libvornix.so.$version" -type f)
[ -n "$lib" ] || fail "no libvornix.so.$version in the root"
libdir=$(dirname "$lib")
[[ $(readelf -d "$lib") == *"Library soname: [libvornix.so.1]"* ]] || fail "the library's soname is not libvornix.so.1"
! readelf -S "$lib" | grep -q '\.debug_info' || fail "the packaged library is not stripped"
id=$(readelf -n "$lib" | sed -n 's/.*Build ID: *//p')
[ -n "$id" ] || fail "the library has no build id"
debug="$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
[ -f "$debug" ] && readelf -S "$debug" | grep -q '\.debug_info' || fail "libvornix1-dbgsym lacks $debug"
for t in $tools korvala; do
  ! readelf -S "$root/usr/bin/$t" | grep -q '\.debug_info' || fail "the packaged $t is not stripped"
done

run_host() {  # folder, command...
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && "$@") || fail "host in $dir failed"
  python3 "$src/tests/install/check_host_run.py" "$dir" || fail "host in $dir left the wrong results"
}
examples=$root/usr/share/doc/libvornix-dev/examples

# 1. C, with pkg-config from the root; the program loads the soname.
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion vornix)" = "$version" ] || fail "pkg-config does not find vornix in the root"
"$cc" -std=c11 -Wall -Wextra -Werror -o "$work/host_c" "$examples/host.c" $(pkg-config --cflags --libs vornix)
[[ $(LD_LIBRARY_PATH=$libdir ldd "$work/host_c") == *"libvornix.so.1 => $libdir/libvornix.so.1"* ]] ||
  fail "the C host does not load the root's libvornix.so.1"
run_host "$work/run_c" env LD_LIBRARY_PATH="$libdir" "$work/host_c"

# 2. Python: the packaged module finds the packaged library by itself.
export PYTHONPATH=$root/usr/lib/python3/dist-packages
found=$(cd "$work" && env -u VORNIX_LIBRARY python3 -c 'import vornix; print(vornix.library_path)')
[ "$found" = "$libdir/libvornix.so.1" ] || fail "the packaged binding loaded $found, not $libdir/libvornix.so.1"
run_host "$work/run_python" env -u VORNIX_LIBRARY python3 "$examples/host.py"

# 3. Pascal, on the packaged unit, loading the library by name.
if [ -n "$fpc" ]; then
  mkdir -p "$work/pascal"
  "$fpc" -Sew -vew -FU"$work/pascal" -Fu"$root/usr/share/vornix/pascal" -o"$work/host_pascal" "$examples/host.pas" \
    >"$work/pascal/fpc.log" || { cat "$work/pascal/fpc.log" >&2; fail "the Pascal host does not build"; }
  run_host "$work/run_pascal" env -u VORNIX_LIBRARY LD_LIBRARY_PATH="$libdir" "$work/host_pascal"
else
  echo "deb package test: no fpc, the Pascal host is not tried"
fi

# 4. The tools from the root: a model converted and packed, then shown by
# the viewer.
mkdir -p "$work/tools"
cat >"$work/tools/box.obj" <<'OBJ'
v -1 -1 0
v 1 -1 0
v 1 1 0
v -1 1 0
f 1 2 3
f 1 3 4
OBJ
(cd "$work/tools" && "$root/usr/bin/obj2kmd" box.obj box.kmd >/dev/null) || fail "the packaged obj2kmd failed"
(cd "$work/tools" && "$root/usr/bin/qpk" create models.qpk box.kmd >/dev/null &&
  "$root/usr/bin/qpk" list models.qpk | grep -q 'box\.kmd') || fail "the packaged qpk failed"
mkdir -p "$work/tools/shots"
(cd "$work/tools" && "$root/usr/bin/vornix-view" box.kmd --frames 20 --screenshot shots >/dev/null) ||
  fail "the packaged viewer failed"
[ -f "$work/tools/shots/ScreenShot0.bmp" ] || fail "the packaged viewer left no screenshot"
for t in $tools; do
  page=$root/usr/share/man/man1/$t.1.gz
  warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$t.1: $warnings"
  zcat "$page" | grep -q "^\.TH $(echo "$t" | tr a-z A-Z) \"\?1" || fail "$t.1 is not the page of $t"
done
! ldd "$root/usr/bin/korvala" | grep -q 'not found' || fail "korvala lacks a library"

# 5. Korvala's language files: Windows-1251 text with CR LF, numbered texts.
for l in Russian English; do
  f=$root/usr/share/korvala/lang/$l.lng
  [ "$(grep -c $'\r$' "$f")" = "$(wc -l <"$f")" ] || fail "$l.lng has lines without CR LF"
  [ "$(grep -c '^[0-9]\+\.' "$f")" = 200 ] || fail "$l.lng does not number 200 texts"
done
iconv -f cp1251 -t utf-8 "$root/usr/share/korvala/lang/Russian.lng" | grep -q '^2\.Настройки' ||
  fail "Russian.lng does not hold its Russian texts in Windows-1251"
echo "deb package test: passed"
