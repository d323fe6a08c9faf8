#!/usr/bin/env bash
# Builds and runs every benchmark (bench/bench_*.cpp). Each compares the
# engine with a baseline doing the same work with the raw library, in the
# same run, and prints its ratio. Run it on a quiet machine.
#
#   bash scripts/bench.sh [--no-build] [PROGRAM...]
#
# prints only each benchmark's ratio lines ("... (target ...)"), each after
# the program's name; a program that fails or prints no ratio says so on
# standard error. PROGRAM (default build/bench/bench_* and
# bench/freescene_instructions.sh, which counts instructions with callgrind)
# runs only those; --no-build skips the bootstrap and the build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=1
if [ "${1:-}" = "--no-build" ]; then
  build=0
  shift
fi
if [ "$build" = 1 ]; then
  bash scripts/bootstrap.sh >&2
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" >/dev/null
fi
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/bench/bench_* bench/freescene_instructions.sh)
export VORNIX_MESSAGEBOX=log ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for b in "${programs[@]}"; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  b=$(cd "$(dirname "$b")" && pwd)/$name
  # A ratio line ends with its target; the benchmark tables (whose header
  # says "Iterations") and counters named *_ratio do not.
  rc=0
  (cd "$work" && bash "$OLDPWD/scripts/with-display.sh" "$b" --benchmark_color=false \
    --benchmark_enable_random_interleaving=true) >"$work/out" 2>"$work/err" || rc=$?
  # Google Benchmark ends its table with a colour reset even without colours.
  if sed 's/\x1b\[[0-9;]*m//g' "$work/out" | grep -E '\(target [^()]*\)$' | sed "s/^/$name: /"; then :; else
    echo "bench.sh: $name printed no ratio" >&2
    status=1
  fi
  if [ "$rc" -ne 0 ]; then
    echo "bench.sh: $name failed (exit $rc):" >&2
    tail -n 5 "$work/err" >&2
    status=1
  fi
done
exit $status
