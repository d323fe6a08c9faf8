#!/usr/bin/env bash
# Builds and runs every benchmark (bench/bench_*.cpp). Each compares the
# engine with a baseline doing the same work with the raw library, in the
# same run, and prints its ratio. Run it on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
export VORNIX_MESSAGEBOX=log ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for b in build/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "==== $(basename "$b")"
  (cd "$work" && bash "$OLDPWD/scripts/with-display.sh" "$OLDPWD/$b" --benchmark_color=false --benchmark_enable_random_interleaving=true 2>&1) |
    grep -iE "ratio|target" || true
done
