#!/usr/bin/env bash
# Installs every package the project needs to build, test and run. Idempotent:
# packages already present are skipped, so a second run costs a few seconds.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git ccache
  libsdl2-dev libepoxy-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libxtst-dev
  zlib1g-dev libjpeg62-turbo-dev
  libopenal-dev
  libfluidsynth-dev timgm6mb-soundfont
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-wqy-microhei xfonts-base
  qt6-base-dev qt6-base-dev-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils
  ffmpeg sox imagemagick assimp-utils assimp-testmodels
  help2man
  clang-14 libclang-rt-14-dev
  valgrind liblsan0
  iproute2
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64
  fp-compiler fpc-source
  # The product DLL is 32-bit: wine32 runs it, on 32-bit Mesa for its OpenGL.
  wine32:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 libgl1:i386
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: all packages present"
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# The i386 packages need the architecture known to dpkg before the lists are read.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
