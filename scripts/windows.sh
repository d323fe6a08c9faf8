#!/usr/bin/env bash
# The Windows build. Builds vornix.dll for 32-bit Windows (the product) and
# checks it statically: it exports exactly the names of the public header,
# undecorated, and imports only the system's DLLs. Then builds the 64-bit DLL;
# each build has its test hosts. On Xvfb the i686 ones run under wine32 and
# the x86_64 ones under wine64, each in a fresh prefix (Pascal hosts among
# both); a machine that cannot execute 32-bit code runs the x86_64
# ones only.
# Usage: scripts/windows.sh [build-dir-prefix]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${1:-build-win}
jobs=${VX_JOBS:-$(nproc)}  # VX_JOBS: a share of the machine

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build() {  # arch dir
  cmake -S . -B "$2" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$1.cmake" -DCMAKE_BUILD_TYPE=Release \
    "${launcher[@]}" >/dev/null
  cmake --build "$2" -j"$jobs"
}

# Exports of a DLL, one name a line, sorted.
dll_exports() {
  "$1" -p "$2" | awk '/^\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^\t\[/ {print $NF; next} t {t=0}' | sort
}

# DLLs a DLL imports, upper case, sorted.
dll_imports() {
  "$1" -p "$2" | awk '/DLL Name:/ {print toupper($3)}' | sort -u
}

echo "== i686 vornix.dll and the test hosts"
build i686 "$prefix-i686"
dll="$prefix-i686/vornix.dll"
objdump=i686-w64-mingw32-objdump

# The header's exports: every declaration "VX_API ... VX_CALL Name(".
header_names=$(perl -0777 -ne 'print "$1\n" while /VX_API\s+[^;{]*?VX_CALL\s+(\w+)\s*\(/g' engine/include/vornix.h | sort -u)
exported=$(dll_exports "$objdump" "$dll")
[ "$(echo "$header_names" | wc -l)" -gt 80 ] || { echo "windows: too few exports found in vornix.h" >&2; exit 1; }
if [ "$header_names" != "$exported" ]; then
  echo "windows: vornix.dll exports differ from vornix.h (< header only, > DLL only):" >&2
  diff <(echo "$header_names") <(echo "$exported") >&2 || true
  exit 1
fi
echo "exports: $(echo "$exported" | wc -l) names, exactly the header's, undecorated"

# Only the system's own DLLs: nothing of the compiler's runtime (libgcc,
# libstdc++, libwinpthread) or of zlib may be needed beside the DLL.
allowed='^(KERNEL32|USER32|GDI32|OPENGL32|GLU32|WINMM|WS2_32|WSOCK32|AVIFIL32|MSVFW32|OLE32|OLEAUT32|WINDOWSCODECS|DSOUND|ADVAPI32|SHELL32|IPHLPAPI|MSVCRT|UCRTBASE|API-MS-WIN-[A-Z0-9-]+)\.DLL$'
imports=$(dll_imports "$objdump" "$dll")
bad=$(echo "$imports" | grep -Ev "$allowed" || true)
if [ -n "$bad" ]; then
  echo "windows: vornix.dll imports non-system DLLs:" $bad >&2
  exit 1
fi
echo "imports:" $imports

echo "== x86_64 vornix.dll and the test hosts"
build x86_64 "$prefix-x86_64"
dll64="$prefix-x86_64/vornix.dll"
bad=$(dll_imports x86_64-w64-mingw32-objdump "$dll64" | grep -Ev "$allowed" || true)
[ -z "$bad" ] || { echo "windows: x86_64 vornix.dll imports non-system DLLs:" $bad >&2; exit 1; }

echo "== under wine"
# The hosts' fixture package is made by the Linux tree's package tool: build
# it when it is not given, configuring that tree first on a fresh checkout
# (a no-op when it is up to date).
if [ -z "${VX_QPK:-}" ]; then
  [ -f build/CMakeCache.txt ] ||
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build build -j"$jobs" --target qpk >/dev/null
fi
# The Pascal hosts build on the unit the Linux tree generates from its API list.
pascal_unit=${VX_PASCAL_UNIT:-build/pascal/vornix.pas}
api_json=${VX_API_JSON:-build/vornix_api.json}
if [ -z "${VX_PASCAL_UNIT:-}" ]; then
  [ -f build/CMakeCache.txt ] ||
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build build -j"$jobs" --target vornix_api >/dev/null
fi
WINEPREFIX=$(mktemp -d /tmp/vornix-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" VORNIX_MESSAGEBOX=log
prefix32=$(mktemp -d /tmp/vornix-wine32.XXXXXX)
trap 'for p in "$WINEPREFIX" "$prefix32"; do
  WINEPREFIX=$p /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$p"; done' EXIT

# The product under wine32. Some virtual machines cannot execute 32-bit code
# at all: starting the 32-bit loader fails with "Exec format error" there.
wine32=${VX_WINE32:-/usr/lib/wine/wine}
[ -x "$wine32" ] || { echo "windows: no 32-bit wine at $wine32 (scripts/bootstrap.sh installs wine32)" >&2; exit 1; }
if probe=$("$wine32" --version 2>&1); then
  echo "== i686 under wine32"
  start=$SECONDS
  WINEPREFIX=$prefix32 VX_WINE=$wine32 bash scripts/with-display.sh bash tests/windows/run.sh "$prefix-i686"
  WINE32=$wine32 bash scripts/with-display.sh bash tests/windows/backend_smoke.sh i686
  # The simulator's own case: a Pascal host built for i386-win32 on the product DLL.
  WINEPREFIX=$prefix32 VX_WINE32=$wine32 bash scripts/with-display.sh \
    bash tests/windows/pascal_host.sh win32 "$prefix-i686" "$pascal_unit" "$api_json"
  echo "windows: i686 under wine32 passed in $((SECONDS - start)) s"
elif [[ $probe == *"Exec format error"* ]]; then
  echo "windows: this machine cannot execute 32-bit code: only the x86_64 builds run under wine"
else
  echo "windows: the 32-bit wine does not start: $probe" >&2
  exit 1
fi

echo "== x86_64 under wine64"
bash scripts/with-display.sh bash tests/windows/run.sh "$prefix-x86_64"
# The backend's sound, sockets, video files, JPEG and outline fonts on their own.
bash scripts/with-display.sh bash tests/windows/backend_smoke.sh
# The Pascal hosts, cross-compiled for win64, against the x86_64 DLL.
bash scripts/with-display.sh bash tests/windows/pascal_host.sh win64 "$prefix-x86_64" "$pascal_unit" "$api_json"
bash scripts/windows-korvala.sh "$prefix"  # Korvala's Windows view: its imports and its runs under wine64
bash scripts/windows-zip.sh "$prefix"  # vornix-windows-VERSION.zip from the i686 build, unpacked and run under wine
echo "windows: all passed"
