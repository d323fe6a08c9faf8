#!/usr/bin/env bash
# scripts/bench.sh on a stand-in benchmark that prints what Google Benchmark
# and the project's ratio reporter print: only the ratio lines come out.
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "bench output test: $*" >&2; exit 1; }

cat >"$work/bench_stand_in" <<'BENCH'
#!/usr/bin/env bash
printf '\033[m'
cat <<'OUT'
2027-01-02T08:00:00+00:00
Running bench_stand_in
Run on (4 X 2400 MHz CPU s)
-------------------------------------------------------------------------------------
Benchmark                           Time             CPU   Iterations UserCounters...
-------------------------------------------------------------------------------------
BM_BareInflate/repeats:5        0.512 ms        0.511 ms         1371
BM_EngineInflate/repeats:5      0.530 ms        0.529 ms         1322 memory_ratio=1.04
BM_EngineInflate/repeats:5_median 0.530 ms      0.529 ms            5 memory_ratio=1.04
OUT
printf '\033[m'
cat <<'OUT'
LoadFromPackage ratio engine/bare: 1.035 (target <= 1.5)
Memory per model / its arrays: 1.040 (target <= 1.3)
LoadModel (200,000 faces) with buffer objects: 41.0 ms (for the record)
OUT
echo "a warning on standard error" >&2
BENCH
chmod +x "$work/bench_stand_in"

out=$(bash "$src/scripts/bench.sh" --no-build "$work/bench_stand_in" 2>"$work/err") || fail "exit $? ($(cat "$work/err"))"
want="bench_stand_in: LoadFromPackage ratio engine/bare: 1.035 (target <= 1.5)
bench_stand_in: Memory per model / its arrays: 1.040 (target <= 1.3)"
[ "$out" = "$want" ] || fail "printed:
$out
instead of:
$want"
# (The loader's complaint about a preloaded library of the other word size,
# in the sanitizer runs, is not the script's.)
noise='^ERROR: ld\.so: '
! grep -v "$noise" "$work/err" >/dev/null || fail "said on standard error: $(cat "$work/err")"

# A benchmark that fails, or prints no ratio, is not passed over in silence.
printf '#!/usr/bin/env bash\necho "bench_broken: no OpenGL context" >&2\nexit 1\n' >"$work/bench_broken"
chmod +x "$work/bench_broken"
if bash "$src/scripts/bench.sh" --no-build "$work/bench_broken" >"$work/out" 2>"$work/err"; then
  fail "a failing benchmark gave exit 0"
fi
! grep -v "$noise" "$work/out" >/dev/null || fail "a failing benchmark printed: $(cat "$work/out")"
grep -q "bench.sh: bench_broken failed (exit 1)" "$work/err" || fail "no word of the failure: $(cat "$work/err")"
grep -q "bench_broken: no OpenGL context" "$work/err" || fail "the benchmark's own reason is lost"
echo "bench output test: ok"
