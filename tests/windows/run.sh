#!/usr/bin/env bash
# Runs the Windows hosts against a build's vornix.dll under the wine VX_WINE
# names: wine64 (the default, or VX_WINE64) for the x86_64 build, wine32
# (/usr/lib/wine/wine) for the i686 one. Needs an X display
# (scripts/with-display.sh) and a WINEPREFIX; makes its fixtures with
# ImageMagick and the project's package tool.
# Usage: tests/windows/run.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
wine=${VX_WINE:-${VX_WINE64:-/usr/lib/wine/wine64}}
qpk=${VX_QPK:-$root/build/qpk}
[ -x "$qpk" ] || { echo "run.sh: the package tool $qpk is missing (build the Linux tree first)" >&2; exit 1; }

work=$(mktemp -d /tmp/vornix-winhost.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The texture: 16x8, left half red, right half blue, written by ImageMagick.
convert -size 8x8 xc:'#FF0000' -size 8x8 xc:'#0000FF' +append -type TrueColor "$work/halves.tga"
( cd "$work" && "$qpk" create textures.qpk halves.tga >/dev/null && rm halves.tga )

failed=0
run() {  # name, then the program and its arguments
  local name=$1; shift
  echo "-- $name"
  if ! (cd "$work/$name" && timeout 180 "$wine" "$@"); then
    echo "run.sh: $name FAILED" >&2
    failed=1
  fi
}

mkdir -p "$work/session" && cp "$work/textures.qpk" "$work/session/"
VORNIX_CODEPAGE=1251 run session "$build/session_host.exe" "$build/vornix.dll" textures.qpk halves.tga
# Without VORNIX_CODEPAGE strings are in the system's ANSI code page: 1252
# for wine in the C locale.
mkdir -p "$work/session-acp" && cp "$work/textures.qpk" "$work/session-acp/"
VORNIX_CODEPAGE= LC_ALL=C run session-acp "$build/session_host.exe" "$build/vornix.dll" textures.qpk halves.tga

# Start-up fails on a missing GLU: the message box goes to standard error
# (VORNIX_MESSAGEBOX=log), the log says the same.
mkdir -p "$work/missing-glu"
VORNIX_GLU_LIBRARY=glu-not-here.dll run missing-glu "$build/session_host.exe" "$build/vornix.dll" --missing-glu \
  2> "$work/missing-glu.err"
cat "$work/missing-glu.err" >&2
if ! grep -q '^\[Error\] Unable to load the library "glu-not-here.dll"!' "$work/missing-glu.err"; then
  echo "run.sh: missing-glu: no message box line on standard error" >&2
  failed=1
fi

mkdir -p "$work/panel"
run panel "$build/panel_host.exe" "$build/vornix.dll"

mkdir -p "$work/messages" && cp "$build/message_plugin.dll" "$work/messages/"
run messages "$build/message_host.exe" "$build/vornix.dll"

# With a sound device open (wine's ALSA driver on a null device, made by a
# private HOME's .asoundrc), the process must end as soon as the host lets
# go, however it does: 60 s without an end is a hang.
mkdir -p "$work/home"
echo 'pcm.!default { type null }' > "$work/home/.asoundrc"
for mode in session session-free bare bare-free; do
  mkdir -p "$work/sound-$mode"
  sox -n -r 22050 -b 16 -c 1 "$work/sound-$mode/tone.wav" synth 1 sine 440
  echo "-- sound $mode"
  start=$SECONDS
  if ! (cd "$work/sound-$mode" && HOME="$work/home" timeout 60 "$wine" "$build/sound_host.exe" "$build/vornix.dll" \
        tone.wav "$mode"); then
    echo "run.sh: sound $mode FAILED (a status of 124 is a process that did not end)" >&2
    failed=1
  fi
  echo "   ended after $((SECONDS - start)) s"
  if ! grep -q '^Direct Sound has been initialized\.' "$work/sound-$mode/Vornix_Log.txt"; then
    echo "run.sh: sound $mode: no sound device was opened (is wine's ALSA driver there?)" >&2
    failed=1
  fi
done

exit $failed
