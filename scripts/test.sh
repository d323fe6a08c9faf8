#!/usr/bin/env bash
# Builds everything and runs every test: the main build (unit, rendering,
# host, sound, network and dialog tests), every suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a
# short while each.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/bootstrap.sh

# Tests never wait for a click, never need a sound card, never open a screen.
export VORNIX_MESSAGEBOX=log
export ALSOFT_DRIVERS=null
export QT_QPA_PLATFORM=offscreen
export LIBGL_ALWAYS_SOFTWARE=1

step() { printf '\n==== %s\n' "$*"; }

# A compiler cache, where the machine has one, spares rebuilding what is unchanged.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

step "main build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$jobs"

step "tests"
# Windows of the rendering and host tests share one display: run those one at a time.
bash scripts/with-display.sh bash -c '
  set -e
  ctest --test-dir build --output-on-failure -L unit -j'"$jobs"'
  ctest --test-dir build --output-on-failure -LE unit -j1
'

if [ "${VX_SKIP_WINDOWS:-0}" != 1 ]; then
  step "the Windows DLL: i686 checked statically and run under wine32, x86_64 under wine64"
  bash scripts/windows.sh
fi

if [ "${VX_SKIP_SANITIZERS:-0}" != 1 ]; then
  step "every suite again under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BENCH=OFF -DVX_LAUNCHER=ON "${launcher[@]}" >/dev/null
  cmake --build build-asan -j"$jobs"
  export UBSAN_OPTIONS=print_stacktrace=1
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tests/lsan_dialog.supp" \
    ctest --test-dir build-asan --output-on-failure -L "unit|launcher" -j1
  # The suites that load Mesa keep leak detection too. Its software driver
  # leaves a few blocks past its display's end; preloaded, it stays mapped to
  # the end of the process, so LeakSanitizer can name it and its suppression
  # matches (unloaded, its frames print as an unknown module).
  # The driver of this machine's own architecture (an i386 one may be there too).
  swrast=$(ls "/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so" /usr/lib/dri/swrast_dri.so 2>/dev/null |
    head -n1 || true)
  if [ -n "$swrast" ]; then
    gl_leaks=(ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0
      LSAN_OPTIONS=suppressions="$root/tests/lsan_mesa.supp":print_suppressions=0 LD_PRELOAD="$swrast")
  else
    echo "test: no swrast_dri.so found; the GL suites run without leak detection"
    gl_leaks=(ASAN_OPTIONS=detect_leaks=0)
  fi
  bash scripts/with-display.sh env "${gl_leaks[@]}" \
    ctest --test-dir build-asan --output-on-failure -LE "unit|launcher" -j1
  unset UBSAN_OPTIONS
fi

if [ "${VX_SKIP_FUZZ:-0}" != 1 ]; then
  step "fuzz targets"
  CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON "${launcher[@]}" >/dev/null
  cmake --build build-fuzz -j"$jobs"
  bash scripts/fuzz.sh build-fuzz "${VX_FUZZ_SECONDS:-20}"
fi

step "all tests passed"
