#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each,
# starting from the seeds in fuzz/corpus/<target> (fuzz/make-seeds.sh makes
# them) with the keywords of fuzz/dict/<target>.dict when there is one. Any
# sanitizer report fails the run.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build/fuzz"; exit 0; }
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  t=$(realpath "$t")
  name=$(basename "$t")
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  seeds=("$root/fuzz/corpus/$name")
  [ -d "${seeds[0]}" ] || seeds=()
  dict=()
  [ -f "$root/fuzz/dict/$name.dict" ] && dict=(-dict="$root/fuzz/dict/$name.dict")
  echo "fuzz: $name for ${seconds}s"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "${dict[@]}" \
      "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1) || {
    tail -60 "$work/log"; echo "fuzz: $name found a fault"; exit 1; }
  # A report the runtime recovered from still is a fault.
  if grep -qE 'runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer' "$work/log"; then
    grep -m5 -E -A8 'runtime error:|ERROR: ' "$work/log"; echo "fuzz: $name: a sanitizer report"; exit 1
  fi
  rm -rf "$work"
done
