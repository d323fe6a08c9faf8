#!/usr/bin/env bash
# The archive for people on Windows, after scripts/windows.sh has built both
# architectures: vornix-windows-VERSION.zip from the i686 build (the product)
# with the DLL, its headers, the API list, the data tools, Korvala with its
# language files, the licence and a README. Then the archive is unpacked and
# run under wine (tests/windows/zip_run.sh).
# Usage: scripts/windows-zip.sh [build-dir-prefix]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${1:-build-win}
jobs=${VX_JOBS:-$(nproc)}

# The API list and Korvala's language files come from the Linux tree, which
# reads the header and runs the sample generator (as the Linux package does).
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target vornix_api korvala_language_files korvala_sample >/dev/null

# Only the system's own DLLs, for the tools as for the DLL and Korvala.
allowed='^(KERNEL32|USER32|GDI32|SHELL32|ADVAPI32|MSVCRT|UCRTBASE|API-MS-WIN-[A-Z0-9-]+)\.DLL$'

make_zip() {  # arch: prints the archive's path
  local build="$prefix-$1" version stage name
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  [ -n "$version" ] || { echo "windows-zip: no project version in $build/CMakeCache.txt" >&2; exit 1; }
  name="vornix-windows-$version"
  for f in vornix.dll qpk.exe obj2kmd.exe korvala.exe; do
    [ -f "$build/$f" ] || { echo "windows-zip: $build/$f is missing (run scripts/windows.sh)" >&2; exit 1; }
  done
  for f in qpk.exe obj2kmd.exe; do
    bad=$("$1-w64-mingw32-objdump" -p "$build/$f" | awk '/DLL Name:/ {print toupper($3)}' | sort -u | grep -Ev "$allowed" || true)
    [ -z "$bad" ] || { echo "windows-zip: $1 $f imports non-system DLLs:" $bad >&2; exit 1; }
  done
  stage=$(mktemp -d /tmp/vornix-zip.XXXXXX)
  mkdir -p "$stage/$name/lang"
  cp "$build/vornix.dll" "$build/qpk.exe" "$build/obj2kmd.exe" "$build/korvala.exe" \
    engine/include/vornix.h engine/include/vornix_plugin.h build/vornix_api.json "$stage/$name/"
  cp build/korvala-files/lang/Russian.lng build/korvala-files/lang/English.lng "$stage/$name/lang/"
  # Text for Notepad, which before Windows 10 shows only CR LF line ends.
  sed 's/\r*$/\r/' LICENSE > "$stage/$name/LICENSE.txt"
  sed 's/\r*$/\r/' docs/windows/README.txt > "$stage/$name/README.txt"
  rm -f "$build/$name.zip"
  (cd "$stage" && zip -qrX "$(cd "$root" && cd "$build" && pwd)/$name.zip" "$name")
  rm -rf "$stage"
  echo "$build/$name.zip"
}

zip=$(make_zip i686)
echo "windows-zip: $zip"
unzip -l "$zip"

# The archive's own binaries under wine32 where this machine runs 32-bit
# code; elsewhere the same layout from the x86_64 build under wine64.
probe=$(mktemp -d /tmp/vornix-probe.XXXXXX)
printf 'int main(void) { return 0; }\n' > "$probe/probe.c"
i686-w64-mingw32-gcc -o "$probe/probe.exe" "$probe/probe.c"
if WINEPREFIX="$probe/prefix" WINEDEBUG=-all timeout 120 /usr/lib/wine/wine "$probe/probe.exe" >/dev/null 2>&1; then
  arch=i686 wine=/usr/lib/wine/wine
else
  echo "windows-zip: this machine cannot run 32-bit code: the x86_64 build's archive runs instead"
  arch=x86_64 wine=/usr/lib/wine/wine64 zip=$(make_zip x86_64)
fi
WINEPREFIX="$probe/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
rm -rf "$probe"
bash scripts/with-display.sh bash tests/windows/zip_run.sh "$zip" "$prefix-$arch" "$wine" build/launcher/korvala_sample
