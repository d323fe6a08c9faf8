#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds each,
# starting from the seeds in fuzz/corpus/<target> when there are any.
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
  echo "fuzz: $name for ${seconds}s"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$t" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -print_final_stats=0 "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1) || {
    tail -60 "$work/log"; echo "fuzz: $name found a fault"; exit 1; }
  rm -rf "$work"
done
