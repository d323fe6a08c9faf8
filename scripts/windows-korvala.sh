#!/usr/bin/env bash
# Korvala for Windows, after scripts/windows.sh has built both architectures:
# korvala.exe of each imports only the system's DLLs; the x86_64 one runs
# under wine64 on Xvfb (tests/launcher/win32/run.sh), and so does the
# product i686 one under wine32 where the machine runs 32-bit code.
# Usage: scripts/windows-korvala.sh [build-dir-prefix]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${1:-build-win}

# Only the system's own DLLs: nothing of the compiler's runtime.
allowed='^(KERNEL32|USER32|GDI32|COMCTL32|SHELL32|OLE32|OLEAUT32|WININET|WINDOWSCODECS|ADVAPI32|MSVCRT|UCRTBASE|API-MS-WIN-[A-Z0-9-]+)\.DLL$'
for arch in i686 x86_64; do
  exe="$prefix-$arch/korvala.exe"
  [ -f "$exe" ] || { echo "windows-korvala: $exe is missing (run scripts/windows.sh)" >&2; exit 1; }
  imports=$("$arch-w64-mingw32-objdump" -p "$exe" | awk '/DLL Name:/ {print toupper($3)}' | sort -u)
  bad=$(echo "$imports" | grep -Ev "$allowed" || true)
  [ -z "$bad" ] || { echo "windows-korvala: $arch korvala.exe imports non-system DLLs:" $bad >&2; exit 1; }
  echo "korvala.exe ($arch) imports:" $imports
done

# The sample folder comes from the Linux tree's generator.
sample=${KORVALA_SAMPLE:-$root/build/launcher/korvala_sample}
if [ ! -x "$sample" ]; then
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target korvala_sample >/dev/null
fi
bash scripts/with-display.sh bash tests/launcher/win32/run.sh "$prefix-x86_64/korvala.exe" "$sample"
# The same probe as scripts/windows.sh: the 32-bit loader fails with "Exec
# format error" where 32-bit code cannot run.
wine32=${VX_WINE32:-/usr/lib/wine/wine}
if [ -x "$wine32" ] && "$wine32" --version >/dev/null 2>&1; then
  VX_WINE64=$wine32 bash scripts/with-display.sh bash tests/launcher/win32/run.sh "$prefix-i686/korvala.exe" "$sample"
else
  echo "windows-korvala: 32-bit code does not run here: only the x86_64 korvala.exe runs under wine"
fi
