#!/usr/bin/env bash
# FreeScene's instructions per object at 1,000 and 50,000 objects, counted
# by callgrind (the same on a busy machine as on a quiet one), split into
# the engine's own and the OpenGL driver's: the driver's are the inclusive
# cost of every call the engine's code makes into a library other than the
# C and C++ runtimes (libepoxy, libglapi, the Mesa driver); the rest is the
# engine's, the allocator's work on its own memory included.
#
#   bash bench/freescene_instructions.sh [BUILD]   (default build)
#
# needs BUILD/bench/freescene_count; prints ratio lines in the benchmarks'
# form, so that scripts/bench.sh can run it as one of its programs
# (arguments starting with --benchmark are ignored).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
for a in "$@"; do
  case "$a" in
    --benchmark*) ;;
    *) build=$a ;;
  esac
done
program=$(cd "$build/bench" 2>/dev/null && pwd)/freescene_count
[ -x "$program" ] || { echo "freescene_instructions: $program not built" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "freescene_instructions: valgrind not found" >&2; exit 1; }
export VORNIX_MESSAGEBOX=log ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "<total> <driver>" instructions of one FreeScene of n objects.
count() {
  local n=$1 out="$work/cg.$1"
  bash "$here/../scripts/with-display.sh" valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
    --toggle-collect=FreeScene --callgrind-out-file="$out" "$program" "$n" >"$work/log.$n" 2>&1 || {
    echo "freescene_instructions: the run of $n objects failed:" >&2
    tail -n 5 "$work/log.$n" >&2
    return 1
  }
  # A caller block ("*") of the program's own code (inlined parts carry no
  # object); its callee lines (">") into other libraries are the driver's.
  callgrind_annotate --inclusive=yes --tree=calling --threshold=100 "$out" 2>/dev/null |
    awk -v prog="[$program]" '
      function value(s) { gsub(",", "", s); return s + 0 }
      / PROGRAM TOTALS$/ { total = value($1) }
      /^ *[0-9,]+ \([ 0-9.]+%\) +\* / { n = split($0, f, " "); last = f[n]; engine = (last !~ /^\[/ || last == prog) }
      /^ *[0-9,]+ \([ 0-9.]+%\) +> / && engine {
        n = split($0, f, " "); last = f[n]
        if (last !~ /^\[/) next
        if (last == prog || last ~ /\/lib(c|stdc\+\+|m|gcc_s)\.so/) next
        driver += value($1)
      }
      END { if (total <= 0) exit 1; printf "%.0f %.0f\n", total, driver }'
}

read -r total1 driver1 < <(count 1000) || exit 1
read -r total50 driver50 < <(count 50000) || exit 1
awk -v t1="$total1" -v d1="$driver1" -v t50="$total50" -v d50="$driver50" 'BEGIN {
  printf "FreeScene instructions per object at 1,000 / 50,000 objects: whole %.0f / %.0f, engine %.0f / %.0f, driver %.0f / %.0f (for the record)\n",
    t1 / 1000, t50 / 50000, (t1 - d1) / 1000, (t50 - d50) / 50000, d1 / 1000, d50 / 50000
  printf "FreeScene instructions per object, 50,000 / 1,000 objects: ratio %.3f (target <= 1.5)\n", (t50 / 50000) / (t1 / 1000)
  printf "FreeScene engine instructions per object, 50,000 / 1,000 objects: ratio %.3f (target <= 1.2)\n",
    ((t50 - d50) / 50000) / ((t1 - d1) / 1000)
  printf "FreeScene driver instructions per object, 50,000 / 1,000 objects: ratio %.3f (for the record)\n",
    (d50 / 50000) / (d1 / 1000)
}'
