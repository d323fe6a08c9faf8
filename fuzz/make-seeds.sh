#!/usr/bin/env bash
# Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/) anew: small
# files made by the project's own tools (packer, font maker, OBJ converter,
# sample-data and Korvala sample generators) and by other programs
# (ImageMagick, sox, ffmpeg), so that each target starts inside its format
# instead of having to find it alone. The seeds are checked in; run this
# again when a format's writer changes. Usage: fuzz/make-seeds.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
corpus="$root/fuzz/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need() {
  command -v "$1" >/dev/null || { echo "make-seeds: $1 is missing" >&2; exit 1; }
}
for tool in convert sox ffmpeg python3; do need "$tool"; done
for tool in qpk fontmaker obj2kmd make_demo_data korvala_sample; do
  [ -x "$build/$tool" ] || [ -x "$build/launcher/$tool" ] ||
    { echo "make-seeds: $build has no $tool (build the project first)" >&2; exit 1; }
done
tool() { if [ -x "$build/$1" ]; then echo "$build/$1"; else echo "$build/launcher/$1"; fi; }

fresh() {  # target: its seed folder (hand-made seeds beside these stay)
  mkdir -p "$corpus/$1"
  echo "$corpus/$1"
}

# The sample data: textures, packages, fonts, a model and a scene.
demo="$work/demo"
mkdir -p "$demo"
"$(tool make_demo_data)" "$demo" >/dev/null

# Images: one small picture in every layout the readers take.
convert -size 7x5 gradient:red-blue -rotate 90 "$work/picture.ppm"
out=$(fresh fuzz_bmp)
convert "$work/picture.ppm" -type truecolor BMP3:"$out/rgb24.bmp"
convert "$work/picture.ppm" -alpha set -channel A -evaluate set 50% -define bmp:format=bmp4 BMP:"$out/rgba32.bmp"
convert "$work/picture.ppm" -colors 200 -type palette BMP3:"$out/palette8.bmp"
convert "$work/picture.ppm" -colors 16 -type palette BMP3:"$out/palette4.bmp"
convert "$work/picture.ppm" -monochrome BMP3:"$out/mono1.bmp"
convert "$work/picture.ppm" -colors 200 -type palette -compress RLE BMP3:"$out/rle8.bmp"
convert "$work/picture.ppm" -flip -define bmp:format=bmp3 BMP3:"$out/flipped.bmp"
cp "$demo/checker.bmp" "$out/"

out=$(fresh fuzz_tga)
convert "$work/picture.ppm" -type truecolor -compress none TGA:"$out/rgb24.tga"
convert "$work/picture.ppm" -alpha set -channel A -evaluate set 50% -compress none TGA:"$out/rgba32.tga"
convert "$work/picture.ppm" -type truecolor -compress RLE TGA:"$out/rle24.tga"
convert "$work/picture.ppm" -colorspace gray -compress none TGA:"$out/grey8.tga"
convert "$work/picture.ppm" -colors 16 -type palette -compress none TGA:"$out/palette8.tga"
cp "$demo/sign.tga" "$out/"

out=$(fresh fuzz_jpg)
convert "$work/picture.ppm" -quality 80 JPEG:"$out/baseline.jpg"
convert "$work/picture.ppm" -quality 80 -interlace JPEG JPEG:"$out/progressive.jpg"
convert "$work/picture.ppm" -colorspace gray JPEG:"$out/grey.jpg"
convert "$work/picture.ppm" -sampling-factor 2x2 -quality 50 JPEG:"$out/subsampled.jpg"
cp "$demo/sky.jpg" "$out/"

# O3TC: the header the reader takes (format at 32, size at 36 and 40, level
# count at 48, 184 bytes in all), DXT1 and DXT5 chains of an 8 x 4 picture.
out=$(fresh fuzz_o3tc)
python3 - "$out" <<'EOF'
import struct, sys
for name, fmt, block in (("dxt1.o3tc", 1, 8), ("dxt5.o3tc", 4, 16)):
    head = bytearray(184)
    head[4:8] = b"O3TC"
    struct.pack_into("<III", head, 32, fmt, 8, 4)
    struct.pack_into("<I", head, 48, 4)
    levels = b"".join(bytes((i * 37 + n) & 255 for i in range(blocks * block))
                      for n, blocks in enumerate((2, 1, 1, 1)))
    open(f"{sys.argv[1]}/{name}", "wb").write(bytes(head) + levels)
EOF

# Packages: the demo's own and two made by the packer (stored and deflated
# entries, a folder with a backslash name).
out=$(fresh fuzz_qpk)
mkdir -p "$work/pack/textures"
cp "$corpus/fuzz_tga/rgb24.tga" "$work/pack/textures/"
printf 'plain text entry\n' >"$work/pack/readme.txt"
(cd "$work/pack" && "$(tool qpk)" create "$out/small.qpk" readme.txt textures >/dev/null)
cp "$demo/demo_textures.qpk" "$out/"

# Bitmap fonts: the font maker at small sizes, and the demo's smaller font.
out=$(fresh fuzz_font)
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$dejavu" ] || { echo "make-seeds: $dejavu is missing" >&2; exit 1; }
"$(tool fontmaker)" --size 6 --widen "$dejavu" "$out/sans6.fnt" >/dev/null
"$(tool fontmaker)" --size 8 --widen --outline 1 "$dejavu" "$out/sans8-outline.fnt" >/dev/null

# The font maker's input: a bitmap font at the target's 13 px from
# xfonts-base, plain and gzipped (outline fonts are too large for seeds).
out=$(fresh fuzz_fontmaker)
pcf=/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz
[ -f "$pcf" ] || { echo "make-seeds: $pcf is missing (xfonts-base)" >&2; exit 1; }
cp "$pcf" "$out/"
zcat "$pcf" >"$out/6x13-ISO8859-1.pcf"

# Models: a textured cube with a material by the OBJ converter, the demo's
# flag, and the same cube cut short inside each of its sections, as a broken
# download leaves it.
out=$(fresh fuzz_kmd)
cat >"$work/cube.mtl" <<'EOF'
newmtl paint
Ka 0.2 0.1 0.1
Kd 0.8 0.5 0.25
Ks 0.5 0.5 0.5
Ns 32
d 0.75
map_Kd wood.bmp
EOF
cat >"$work/cube.obj" <<'EOF'
mtllib cube.mtl
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
v 1 0 1
v 1 1 1
v 0 1 1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
usemtl paint
f 1/1 4/4 3/3 2/2
f 5/1 6/2 7/3 8/4
f 1/1 2/2 6/3 5/4
f 2/1 3/2 7/3 6/4
f 3/1 4/2 8/3 7/4
f 4/1 1/2 5/3 8/4
EOF
"$(tool obj2kmd)" "$work/cube.obj" "$out/cube.kmd" >/dev/null
python3 - "$out/cube.kmd" <<'EOF'
import sys
text = open(sys.argv[1], "rb").read()
for keyword in (b"Texture faces:", b"Mesh faces:", b"Material:", b"Shininess:"):
    at = text.find(keyword)
    if at < 0:
        sys.exit("make-seeds: the converter wrote no " + keyword.decode())
    cut = text.find(b"\n", at + len(keyword) + 2)
    name = keyword.decode().rstrip(":").replace(" ", "-").lower()
    open(sys.argv[1].replace("cube.kmd", f"cube-cut-in-{name}.kmd"), "wb").write(text[:cut])
open(sys.argv[1].replace("cube.kmd", "cube-crlf.kmd"), "wb").write(text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"))
EOF
head -c 20000 "$demo/flag.kmd" >"$out/flag-start.kmd"

# The OBJ converter: the cube, and a concave face from Debian's assimp test
# models (the target's hand-made seeds stay).
out="$corpus/fuzz_obj2kmd"
mkdir -p "$out"
cp "$work/cube.obj" "$out/cube.obj"
concave=/usr/share/assimp/models/OBJ/concave_polygon.obj
[ -f "$concave" ] || { echo "make-seeds: $concave is missing (assimp-testmodels)" >&2; exit 1; }
cp "$concave" "$out/"

out=$(fresh fuzz_scene)
cp "$demo/demo_scene.txt" "$out/"
printf 'Two\r\nEntity()\r\nobject\r\n-\r\nmodel\r\ncrate\r\nposition\r\n1 2 3\r\nscale\r\n2\r\nEntity()\r\nobject\r\n-\r\nmodel\r\ntower\r\nposition\r\n-4 0 9.5\r\nscale\r\n0.5\r\n' \
  >"$out/crlf.txt"

# Sounds: WAVs in the layouts the reader takes, from sox (undithered, so
# that the same seeds come out every time).
out=$(fresh fuzz_wav)
sox -D -n -r 11025 -b 8 -c 1 "$out/mono8.wav" synth 1.02 sine 440 >/dev/null 2>&1
sox -D -n -r 8000 -b 16 -c 2 "$out/stereo16.wav" synth 1.01 sine 300 sine 500 >/dev/null 2>&1
sox -D -n -r 8000 -b 16 -c 1 -e signed-integer "$out/mono16.wav" synth 1.1 square 220 >/dev/null 2>&1

# MIDI: a Standard MIDI File of a few notes, bare and inside a RIFF "RMID".
out=$(fresh fuzz_midi)
python3 - "$out" <<'EOF'
import struct, sys
events = b""
for note in (60, 64, 67):
    events += bytes((0x00, 0x90, note, 100, 0x60, 0x80, note, 0))
events += b"\x00\xff\x2f\x00"
smf = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(events)) + events
open(sys.argv[1] + "/notes.mid", "wb").write(smf)
data = b"data" + struct.pack("<I", len(smf)) + smf
open(sys.argv[1] + "/notes.rmi", "wb").write(b"RIFF" + struct.pack("<I", 4 + len(data)) + b"RMID" + data)
EOF

out=$(fresh fuzz_ini)
printf '[Screen Mode]\r\nResX=800\r\nResY=600\r\nFullscreen=0\r\n; a comment\r\n\r\n[Sound]\r\nVolume = 75\r\nName=\xd0\xee\xf1\xf1\xe8\xff\r\n' \
  >"$out/settings.ini"
printf 'orphan=1\n[a]\nk=v\n[a]\nk=w\n[empty]\n=novalue\nnoequals\n' >"$out/odd.ini"

# Datagrams: a receive-buffer size, then records as the target reads them.
out=$(fresh fuzz_net_datagram)
python3 - "$out" <<'EOF'
import sys
def record(payload): return bytes((len(payload),)) + payload
# Types: 0 plain, 1 acknowledgement, 2 reliable; identifiers little-endian.
plain = record(b"\x00hello")
reliable = record(b"\x02\x05\x00reliable")
again = record(b"\x02\x05\x00reliable")
ack = record(b"\x01\x06\x00")
empty = record(b"\x00")
open(sys.argv[1] + "/mixed.bin", "wb").write(b"\x00\x04" + plain + reliable + bytes((140,)) + again + ack + empty + plain)
EOF

# Videos in several codecs and containers (the target's hand-made seeds stay).
out="$corpus/fuzz_video"
mkdir -p "$out"
ffmpeg -y -v error -f lavfi -i testsrc=size=32x24:rate=10:duration=0.6 -c:v mpeg4 -g 3 -bf 2 -vtag XVID "$out/xvid-bframes.avi"
ffmpeg -y -v error -f lavfi -i testsrc=size=32x24:rate=10:duration=0.6 -c:v mjpeg "$out/mjpeg.avi"
ffmpeg -y -v error -f lavfi -i testsrc=size=32x24:rate=10:duration=0.6 -c:v mpeg2video -g 3 "$out/mpeg2.mpg"

# Korvala's files: its sample simulator folder.
sample="$work/korvala"
QT_QPA_PLATFORM=offscreen "$(tool korvala_sample)" "$sample"
out=$(fresh fuzz_launcher_settings)
find "$sample" -maxdepth 1 -iname 'settings.ini' -exec cp {} "$out/" \;
printf '\xef\xbb\xbfLocomotiveType=812\r\nDataPath=C:\\Program Files\\Sim\r\n[Screen Mode]\r\nResX=1024\r\n' >"$out/foreign.ini"
out=$(fresh fuzz_launcher_korvala_ini)
printf '\xef\xbb\xbf[Update]\r\nServer = files.example.org \r\n[Other]\r\nServer=x\r\n' >"$out/korvala.ini"
out=$(fresh fuzz_launcher_language)
find "$sample" -iname '*.lng' | head -3 | while read -r f; do cp "$f" "$out/"; done
out=$(fresh fuzz_launcher_route_files)
find "$sample" -iname 'start_kilometers.dat' | head -2 | while read -r f; do cp "$f" "$out/$(basename "$(dirname "$f")").dat"; done
find "$sample" -ipath '*scenar*' -type f | head -3 | while read -r f; do cp "$f" "$out/scenario-$(basename "$f")"; done
out=$(fresh fuzz_launcher_codepage)
printf 'Plain ASCII, \xc0\xe1\xe2 \xa8\xb8 \xb9 \x98 \xff\n' >"$out/cp1251.txt"
printf '\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x84\x96 \xf0\x9f\x98\x80\n' >"$out/utf8.txt"

# Every target must have seeds: an empty folder here is a writer gone quiet.
for t in "$root"/fuzz/fuzz_*.cpp; do
  name=$(basename "$t" .cpp)
  [ -n "$(ls -A "$corpus/$name" 2>/dev/null)" ] || { echo "make-seeds: no seeds for $name" >&2; exit 1; }
done
du -sh "$corpus"
