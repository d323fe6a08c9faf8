#!/usr/bin/env bash
# How much of each parser the fuzz targets reach: builds the targets with
# clang's source coverage, fuzzes each from its seeds for a while, replays
# the corpus it ends with, and prints the line coverage of the parser's own
# files, and the share of code regions covered inside the functions of
# those files that the target reaches at all (files also hold writers and
# players that no parser target calls). Usage:
# scripts/fuzz-coverage.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-30}
build=${2:-build-fuzzcov}
jobs=$(nproc)

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

# Each target and the files of the parser it stands for.
declare -A parser=(
  [fuzz_bmp]="engine/resources/bmp_reader.cpp"
  [fuzz_tga]="engine/resources/tga_reader.cpp"
  [fuzz_jpg]="engine/resources/jpg_reader.cpp"
  [fuzz_o3tc]="engine/resources/o3tc_reader.cpp"
  [fuzz_qpk]="engine/resources/qpk_format.cpp"
  [fuzz_font]="engine/resources/font_file.cpp"
  [fuzz_kmd]="engine/scene/kmd_reader.cpp engine/scene/text_reader.cpp engine/scene/decimal.h"
  [fuzz_decimal]="engine/scene/decimal.h"
  [fuzz_scene]="engine/scene/scene_file.cpp"
  [fuzz_ini]="engine/util/ini_file.cpp"
  [fuzz_wav]="engine/sound/wav_reader.cpp"
  [fuzz_midi]="engine/platform/sdl/midi.cpp"
  [fuzz_video]="engine/platform/sdl/video_file.cpp"
  [fuzz_net_datagram]="engine/net/datagram.cpp engine/net/net_layer.cpp engine/net/receive_memory.cpp"
  [fuzz_launcher_settings]="launcher/core/settings_table.cpp"
  [fuzz_launcher_korvala_ini]="launcher/core/korvala_settings.cpp"
  [fuzz_launcher_language]="launcher/core/language_texts.cpp"
  [fuzz_launcher_route_files]="launcher/core/route_files.cpp launcher/core/text_rules.cpp"
  [fuzz_launcher_codepage]="launcher/core/codepage.cpp"
  [fuzz_fontmaker]="tools/fontmaker/font_maker.cpp tools/fontmaker/font_source.cpp"
  [fuzz_obj2kmd]="tools/obj2kmd/obj_convert.cpp tools/obj2kmd/polygon_triangulation.cpp"
)

# Regions covered in the reached functions of the given files, from
# llvm-cov's JSON export on standard input.
reached_regions() {
  python3 -c '
import json, os, sys
files = {os.path.realpath(f) for f in sys.argv[1:]}
covered = total = 0
for fn in json.load(sys.stdin)["data"][0]["functions"]:
    if fn["count"] == 0 or not any(os.path.realpath(f) in files for f in fn["filenames"][:1]):
        continue
    for r in fn["regions"]:
        if r[7] == 0 and r[5] == 0:  # code regions of the function'"'"'s own file
            total += 1
            covered += r[4] > 0
print(f"{100.0 * covered / total:.2f}%" if total else "-")
' "$@"
}

printf '%-28s %7s %9s  %s\n' target lines "reached" "parser files"
for t in "$build"/fuzz/fuzz_*; do
  [ -x "$t" ] && [ -f "$t" ] || continue
  t=$(realpath "$t")
  name=$(basename "$t")
  files=()
  for f in ${parser[$name]:-}; do [ -f "$f" ] && files+=("$root/$f"); done
  if [ ${#files[@]} -eq 0 ]; then
    echo "fuzz-coverage: no parser files known for $name" >&2
    exit 1
  fi
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  dict=()
  [ -f "fuzz/dict/$name.dict" ] && dict=(-dict="$root/fuzz/dict/$name.dict")
  (cd "$work" && LLVM_PROFILE_FILE="$work/fuzz.profraw" "$t" -max_total_time="$seconds" -rss_limit_mb=2048 \
      "${dict[@]}" "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1) || true
  rm -f "$work"/*.profraw
  (cd "$work" && LLVM_PROFILE_FILE="$work/replay.profraw" "$t" -runs=0 "$work/corpus" "${seeds[@]}" \
      >>"$work/log" 2>&1) || { tail -20 "$work/log"; echo "fuzz-coverage: $name failed its replay" >&2; exit 1; }
  llvm-profdata-14 merge -sparse "$work/replay.profraw" -o "$work/merged.profdata"
  lines=$(llvm-cov-14 report "$t" -instr-profile="$work/merged.profdata" "${files[@]}" |
    awk '/^TOTAL/ {print $(NF-3)}')
  reached=$(llvm-cov-14 export "$t" -instr-profile="$work/merged.profdata" "${files[@]}" | reached_regions "${files[@]}")
  printf '%-28s %7s %9s  %s\n' "$name" "$lines" "$reached" "${parser[$name]}"
  rm -rf "$work"
done
