#!/usr/bin/env bash
# bench.sh [BENCHMARK OPTIONS...] - builds the benchmarks (Release, in
# build-bench/) and runs them: the timing table with its ratios to the
# references (first the limit loops, built -O3 -march=native), then
# instructions per pixel of the put, clear and text loops counted by
# callgrind, for the row and the per-pixel back end. Options go to the
# timing suite (e.g. --benchmark_filter=put_). The receiver's own counts:
# ./scripts/mips-cost.sh.
# Set TROVASK_BENCH_NO_COUNT=1 to leave out the callgrind step.
set -euo pipefail
source "$(dirname "$0")/common.sh"
# SDL2 is only the comparison; without it the suite runs and says so.
need=()
for pkg in "${NATIVE_PACKAGES[@]}"; do [ "$pkg" = libsdl2-dev ] || need+=("$pkg"); done
"$ROOT/scripts/deps.sh" "${need[@]}" libbenchmark-dev valgrind
"$ROOT/scripts/deps.sh" libsdl2-dev || echo "bench: libsdl2-dev could not be installed; the SDL2 comparison is skipped"

# The text cases read font.fnt from the simulated disk: the default one.
export TROVASK_DISK="${TROVASK_DISK:-$ROOT/data}"
dir="$ROOT/build-bench"
build bench

echo "== machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(c++ --version | head -1)"
# Twenty-five short repetitions in random order, their median shown, on one
# CPU (TROVASK_BENCH_CPU, by default the last): steadier on a shared machine,
# where a library case and its reference meet the same load only when their
# repetitions are finely interleaved.
pin=()
command -v taskset >/dev/null && pin=(taskset -c "${TROVASK_BENCH_CPU:-$(( $(nproc) - 1 ))}")
"${pin[@]}" "$dir/bench/trovask_bench" --benchmark_min_time=0.02 --benchmark_repetitions=25 \
  --benchmark_enable_random_interleaving=true "$@"

[ "${TROVASK_BENCH_NO_COUNT:-0}" = 1 ] && exit 0
echo
echo "== instructions per pixel (callgrind, the loop alone)"
count="$dir/bench/trovask_bench_count"
log="$(mktemp)"
trap 'rm -f "$log" "$log.out"' EXIT
declare -A per
cases=()
texts=()
for c in $("$count" --list); do
  pixels="$(valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*countedRun*' \
    --callgrind-out-file="$log.out" --log-file="$log" "$count" "$c")"
  ir="$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log" | tail -1)"
  per[$c]="$(awk -v p="$pixels" -v i="$ir" 'BEGIN { printf "%.2f", i / p }')"
  base="${c%_*}"
  if [[ "$base" == text_* ]]; then
    [[ " ${texts[*]} " == *" $base "* ]] || texts+=("$base")
  else
    [[ " ${cases[*]} " == *" $base "* ]] || cases+=("$base")
  fi
done
printf '%-24s %10s %10s %10s %10s %12s\n' loop rows per-pixel hand walk per-pixel/rows
for b in "${cases[@]}"; do
  awk -v b="$b" -v r="${per[${b}_rows]}" -v l="${per[${b}_legacy]}" -v h="${per[${b}_hand]}" -v w="${per[${b}_walk]}" \
    'BEGIN { printf "%-24s %10.2f %10.2f %10.2f %10.2f %12.2f\n", b, r, l, h, w, l / r }'
done
echo
echo "== a 40-character line, 720 x 33 pixels shown: fntDrawString against one put of the same pixels (callgrind)"
printf '%-24s %10s %10s %12s\n' case string put string/put
for t in "${texts[@]}"; do
  awk -v b="$t" -v s="${per[${t}_string]}" -v p="${per[${t}_put]}" \
    'BEGIN { printf "%-24s %10.2f %10.2f %12.2f\n", b, s, p, s / p }'
done
