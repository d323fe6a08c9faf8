#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and builds the README's C
# host against it twice, with pkg-config and with find_package(Vornix), runs
# both and the Python example on the installed binding, and checks what they
# leave. Usage: install_test.sh BUILD_DIR SOURCE_DIR C_COMPILER
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
cc=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# The README shows the example file verbatim.
awk '/^```c$/ {on = 1; next} /^```$/ {if (on) exit} on' "$src/README.md" >"$work/readme_host.c"
cmp -s "$work/readme_host.c" "$src/docs/examples/host.c" ||
  fail "README.md's C host differs from docs/examples/host.c"

lib=$(find "$prefix" -name libvornix.so.1 -type l)
[ -n "$lib" ] || fail "no libvornix.so.1 installed"
libdir=$(dirname "$lib")
[ "$(readlink -f "$libdir/libvornix.so")" = "$(readlink -f "$lib")" ] || fail "libvornix.so does not lead to $lib"
for f in include/vornix.h bin/fontmaker bin/obj2kmd bin/qpk bin/vxnet bin/vornix-view share/vornix/vornix_api.json \
    lib/python3/dist-packages/vornix.py share/vornix/pascal/vornix.pas; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
for f in pkgconfig/vornix.pc cmake/Vornix/VornixConfig.cmake cmake/Vornix/VornixConfigVersion.cmake; do
  [ -e "$libdir/$f" ] || fail "$f not installed next to the library"
done
cmp -s "$prefix/share/vornix/vornix_api.json" "$build/vornix_api.json" || fail "installed API list differs"
[[ $("$prefix/bin/qpk" --version) == "qpk "* ]] || fail "installed qpk does not run"
for tool in fontmaker obj2kmd qpk vxnet vornix-view; do
  zcat "$prefix/share/man/man1/$tool.1.gz" | grep -q '^\.TH' || fail "no manual page for $tool"
done

run_host() {  # folder, command...
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && "$@") || fail "host in $dir failed"
  python3 "$src/tests/install/check_host_run.py" "$dir" || fail "host in $dir left the wrong results"
}

# 1. pkg-config
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion vornix)" = "$(sed -n 's/^Version: //p' "$build/vornix.pc")" ] ||
  fail "pkg-config does not find vornix"
"$cc" -std=c11 -Wall -Wextra -Werror -o "$work/host_pkgconfig" "$src/docs/examples/host.c" \
  $(pkg-config --cflags --libs vornix)
[[ $(LD_LIBRARY_PATH=$libdir ldd "$work/host_pkgconfig") == *"libvornix.so.1 => $libdir/libvornix.so.1"* ]] ||
  fail "host_pkgconfig does not load the installed library"
run_host "$work/run_pkgconfig" env LD_LIBRARY_PATH="$libdir" "$work/host_pkgconfig"

# 2. find_package
mkdir -p "$work/cmake_host"
cp "$src/docs/examples/host.c" "$work/cmake_host/"
cat >"$work/cmake_host/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(host C)
find_package(Vornix 1.0 REQUIRED)
add_executable(host host.c)
target_link_libraries(host PRIVATE Vornix::vornix)
if(NOT EXISTS "${Vornix_API_JSON}")
  message(FATAL_ERROR "Vornix_API_JSON does not name the API list")
endif()
CMAKE
cmake -S "$work/cmake_host" -B "$work/cmake_host/build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$work/cmake_host/build" >/dev/null
# Its build RPATH points at the installed library: no LD_LIBRARY_PATH.
[[ $(ldd "$work/cmake_host/build/host") == *"libvornix.so.1 => $libdir/libvornix.so.1"* ]] ||
  fail "the find_package host does not load the installed library"
run_host "$work/run_cmake" "$work/cmake_host/build/host"

# 3. the installed Python binding finds the installed library on its own
export PYTHONPATH=$prefix/lib/python3/dist-packages
found=$(cd "$work" && env -u VORNIX_LIBRARY python3 -c 'import vornix; print(vornix.library_path)')
[ "$found" = "$lib" ] || fail "the installed binding loaded $found, not $lib"
run_host "$work/run_python" env -u VORNIX_LIBRARY python3 "$src/docs/examples/host.py"
echo "install test: passed"
