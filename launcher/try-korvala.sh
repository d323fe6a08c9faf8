#!/usr/bin/env bash
# Builds Korvala, writes the sample simulator folder to out/korvala-sample and
# opens the dialog there. Without a display it saves a picture of the dialog
# in each language to out/korvala-sample-shots instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_LAUNCHER=ON >/dev/null
cmake --build build -j"$(nproc)" --target korvala korvala_sample korvala_screenshots
rm -rf out/korvala-sample
"$root/build/launcher/korvala_sample" out/korvala-sample
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$root/build/launcher/korvala_screenshots" out/korvala-sample out/korvala-sample-shots
  echo "korvala: no display; pictures of the dialog are in out/korvala-sample-shots"
  exit 0
fi
cd out/korvala-sample
exec "$root/build/launcher/korvala"
