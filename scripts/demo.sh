#!/usr/bin/env bash
# Builds the engine, generates the demo's sample data into out/demo/data and
# runs the demo host in out/demo. On a machine without a display it runs
# headless on a private Xvfb: the tour in 300 frames, a screenshot of each
# scene (tour-<key>-<scene>.bmp), quit. Arguments go to the demo (try
# --tour N, --frames N and --screenshot; scripts/demo-screenshots.sh makes the README's
# pictures of the tour).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vornix vornix_demo make_demo_data water_plugin
mkdir -p out/demo/data
build/make_demo_data out/demo/data
# The example plug-in the demo loads as "plugins\water.dll".
mkdir -p out/demo/plugins
cp build/plugins/water.so out/demo/plugins/
cd out/demo
args=("$@")
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  # Nobody to click a message box or hear the sound.
  export VORNIX_MESSAGEBOX=log ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
  [ ${#args[@]} -gt 0 ] || args=(--tour 300 --screenshot)
fi
bash "$root/scripts/with-display.sh" "$root/build/vornix_demo" --library "$root/build/libvornix.so" --data data \
  "${args[@]}"
echo "demo: the log (Vornix_Log.txt) and any screenshots are in out/demo"
