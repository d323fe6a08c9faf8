#!/usr/bin/env bash
# Builds the engine and runs the demo host in demo/run. On a machine without
# a display it runs headless on a private Xvfb: 300 frames, a screenshot, quit.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vornix vornix_demo
mkdir -p out/demo
cd out/demo
args=("$@")
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  export VORNIX_MESSAGEBOX=log ALSOFT_DRIVERS=null
  [ ${#args[@]} -gt 0 ] || args=(--frames 300 --screenshot)
fi
bash "$root/scripts/with-display.sh" "$root/build/vornix_demo" --library "$root/build/libvornix.so" "${args[@]}"
echo "demo: log and screenshots are in out/demo"
