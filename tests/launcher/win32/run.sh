#!/usr/bin/env bash
# korvala.exe (x86_64 under wine64, or i686 under the 32-bit wine) on an X display, over fresh sample
# folders in a private wine prefix: the self-test, which drives the window's
# own controls by their messages and sees the version check through WinINet
# reach a file server on 127.0.0.1; then one run in wine's virtual desktop with
# real input (xdotool), which checks Settings.ini byte for byte and that a
# stand-in KorvalaRun.exe started in the simulator's folder, and takes a
# picture of each page (KORVALA_SHOTS=dir keeps them).
# Usage: tests/launcher/win32/run.sh KORVALA_EXE SAMPLE_TOOL
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sample=$2
wine=${VX_WINE64:-/usr/lib/wine/wine64}  # the 32-bit loader for an i686 korvala.exe
work=$(mktemp -d /tmp/korvala-wine.XXXXXX)
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" VORNIX_MESSAGEBOX=log
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

folder() {  # name: a fresh sample folder with korvala.exe in it
  "$sample" "$work/$1" >/dev/null 2>&1
  cp "$exe" "$work/$1/"
}

# The product's file server on 127.0.0.1, with the next version's file.
mkdir -p "$work/server/versions" && printf '5.0.2\r\n' > "$work/server/versions/5.0.2.txt"
python3 -c '
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.HTTPServer(("127.0.0.1", 0), handler)
print(server.server_port, flush=True)
server.serve_forever()' "$work/server" > "$work/port" 2>/dev/null &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "korvala: the file server did not start" >&2; exit 1; }

echo "-- korvala self-test"
folder self-test
start=$(date +%s.%N)
out=$(cd "$work/self-test" && KORVALA_UPDATE_SERVER="http://127.0.0.1:$(cat "$work/port")" KORVALA_EXPECT_NEW_VERSION=1 \
  timeout 180 "$wine" korvala.exe --self-test 2>&1) || { echo "$out"; echo "korvala: self-test FAILED" >&2; exit 1; }
echo "$out"
echo "$out" | grep -Eq '^[0-9]+ passed, 0 failed' || { echo "korvala: self-test FAILED" >&2; exit 1; }
# Start found no KorvalaRun.exe there: the message box, on standard error.
echo "$out" | grep -q 'the simulator could not be started: "KorvalaRun.exe" is missing' ||
  { echo "korvala: self-test: no message for the missing KorvalaRun.exe" >&2; exit 1; }
awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "korvala: self-test in %.1f s (the first run makes the wine prefix)\n", b - a }'
echo "-- korvala with real input"
folder real
x86_64-w64-mingw32-gcc -O2 -mwindows -o "$work/real/KorvalaRun.exe" "$here/stand_in.c"
cp "$work/real/Settings.ini" "$work/before.ini"
# The virtual desktop gives the window a frame and a caption; the dialog opens
# centred in it, so its client area starts at a known place.
( cd "$work/real" && KORVALA_UPDATE_SERVER= exec "$wine" explorer /desktop=korvala,440x620 korvala.exe ) &
desktop_pid=$!
desktop=$(timeout 60 xdotool search --sync --name "Wine desktop" | head -1)
[ -n "$desktop" ] || { echo "korvala: no wine desktop window" >&2; exit 1; }
sleep 4
left=6 top=32  # the client area's origin in the 440x620 desktop (frame 3, caption 29)
at() { xdotool mousemove --window "$desktop" $((left + $1)) $((top + $2)) click 1; sleep 0.5; }
shot() { import -window "$desktop" "$work/korvala-win32-$1.png"; }
xdotool mousemove --window "$desktop" 200 18 click 1  # the caption: activates the window
sleep 0.5
shot main
# The locomotive list has the keys: the next entry after M62 is TEP70.
xdotool key Down
sleep 0.5
at 160 142   # the second page's tab
at 90 382    # Edit2 ("student")
xdotool key End shift+Home
xdotool type --delay 80 "Петров"
sleep 0.5
shot additional
at 225 142   # the third page's tab
shot graphics
at 74 537    # Button1: start the simulator
for _ in $(seq 1 50); do [ -f "$work/real/started.txt" ] && break; sleep 0.2; done
xdotool key alt+F4
timeout 30 tail --pid=$desktop_pid -f /dev/null || { echo "korvala: the window did not close on Alt+F4" >&2; exit 1; }

failed=0
[ -f "$work/real/started.txt" ] || { echo "korvala: KorvalaRun.exe was not started" >&2; failed=1; }
if [ -f "$work/real/started.txt" ]; then
  started=$(cat "$work/real/started.txt")
  wanted="Z:$(echo "$work/real" | tr / '\\')"
  [ "${started,,}" = "${wanted,,}" ] || { echo "korvala: KorvalaRun.exe started in $started, not $wanted" >&2; failed=1; }
fi
# What the keys changed, and nothing else: TEP70's type, wheels and first
# number, and the Cyrillic name, in Windows-1251 with CR LF.
iconv -f cp1251 -t utf-8 "$work/before.ini" |
  sed -e 's/^LocomotiveType=1462\r$/LocomotiveType=2070\r/' -e 's/^WheelDiametr=1000\r$/WheelDiametr=1200\r/' \
      -e 's/^LocNum=0123\r$/LocNum=0310\r/' -e 's/^student=.*\r$/student=Петров\r/' |
  iconv -f utf-8 -t cp1251 > "$work/expected.ini"
if ! cmp -s "$work/expected.ini" "$work/real/Settings.ini"; then
  echo "korvala: Settings.ini is not as the input makes it:" >&2
  diff <(iconv -f cp1251 -t utf-8 "$work/expected.ini") <(iconv -f cp1251 -t utf-8 "$work/real/Settings.ini") >&2 || true
  failed=1
fi
if [ -n "${KORVALA_SHOTS:-}" ]; then
  mkdir -p "$KORVALA_SHOTS" && cp "$work"/korvala-win32-*.png "$KORVALA_SHOTS/"
fi
[ "$failed" = 0 ] || { echo "korvala: the run with real input FAILED" >&2; exit 1; }
echo "korvala: all passed"
