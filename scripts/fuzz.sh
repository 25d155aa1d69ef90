#!/usr/bin/env bash
# fuzz.sh - a fuzzing campaign with a time limit: builds the fuzz targets with
# clang, libFuzzer and the sanitizers in build-fuzz/, fuzzes each one from its
# committed corpus with fresh inputs going to a work folder, and prints the
# executions, coverage and findings of each target. --report writes the
# record of campaigns from their logs.
#
#   scripts/fuzz.sh [--time SECONDS] [--workers N] [--parallel N] [--work DIR] [--merge [--edges]] [--no-build] [TARGET...]
#   scripts/fuzz.sh --report [--work DIR]... [TARGET...]
#   scripts/fuzz.sh --speed [--time SECONDS] [--work DIR] [--no-build] [TARGET...]
#
#   --time      seconds per target (default 600)
#   --workers   libFuzzer -fork jobs per target (default 3)
#   --parallel  targets fuzzed at once (default 2; workers x parallel cores in all)
#   --work      the work folder (default /tmp/trovask-fuzz): per target its
#               new inputs (corpus/), findings (artifacts/), log and what
#               was run (campaign: target, commit, date, time, workers)
#   --merge     afterwards adds to fuzz/corpus/<target>/ only the new inputs
#               that add coverage (libFuzzer -merge=1): new features
#   --edges     with --merge: only the inputs that add new edges (fewer files)
#   --no-build  takes the targets in build-fuzz/ as they are (for several
#               campaigns started at once after one build)
#   --report    fuzzes nothing: writes docs/fuzzing.md, one row per target of
#               each work folder given (target, date, commit, time x workers,
#               executions, coverage, findings) from the campaign file and
#               libFuzzer's log, and keeps those logs in docs/fuzzing/ (a log
#               over 64 KiB compressed)
#   --speed     fuzzes for speed only: each target in one process (no fork
#               workers) on a core of its own from those this script may use,
#               from its committed corpus for --time seconds (default here
#               60), and prints libFuzzer's executions a second per target
#   TARGET      fuzz_loadimage, fuzz_menu, ... (default: every target)
#
# The targets are copied into the work folder first, so a rebuild while the
# campaign runs changes nothing of it. A finding is a crash-*, leak-*,
# timeout-* or oom-* file in artifacts/; replay it with
# build-fuzz/fuzz/<target> FILE, and commit it to fuzz/corpus/<target>/ with
# the fix.
set -euo pipefail
source "$(dirname "$0")/common.sh"

time_limit= workers=3 parallel=2 work=/tmp/trovask-fuzz merge=0 edges=0 build=1 report=0 speed=0 targets=() works=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) time_limit="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    --work) work="$2"; works+=("$2"); shift 2 ;;
    --merge) merge=1; shift ;;
    --edges) edges=1; shift ;;
    --no-build) build=0; shift ;;
    --report) report=1; shift ;;
    --speed) speed=1; shift ;;
    -h|--help) sed -n '2,38p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ -n "$time_limit" ] || time_limit=$([ "$speed" -eq 1 ] && echo 60 || echo 600)
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$ROOT"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
for t in "${targets[@]}"; do
  [ -d "$ROOT/fuzz/corpus/$t" ] || { echo "fuzz.sh: $t: no such fuzz target (no fuzz/corpus/$t/)" >&2; exit 2; }
done

# last_progress LOG: the fork mode's last progress line, "#EXECS: cov: C ft: F corp: ...".
last_progress() { grep -E '^#[0-9]+: cov: ' "$1" | tail -1 || true; }

if [ "$report" -eq 1 ]; then
  [ ${#works[@]} -gt 0 ] || works=("$work")
  doc="$ROOT/docs/fuzzing.md" logs="$ROOT/docs/fuzzing"
  mkdir -p "$logs"
  rows=()
  for w in "${works[@]}"; do
    for t in "${targets[@]}"; do
      dir="$w/$t"
      [ -f "$dir/campaign" ] && [ -f "$dir/log" ] || continue
      field() { sed -nE "s/^$1 (.*)/\1/p" "$dir/campaign"; }
      last="$(last_progress "$dir/log")"
      [ -n "$last" ] || { echo "fuzz.sh: $dir/log: no progress line" >&2; exit 1; }
      execs="$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")"
      cov="$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")"
      ft="$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")"
      secs="$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")"
      findings="$(find "$dir/artifacts" -type f 2>/dev/null | wc -l)"
      name="$t-$(field commit)-$(field date)"
      if [ "$(stat -c %s "$dir/log")" -gt 65536 ]; then
        gzip -9 -n -c "$dir/log" >"$logs/$name.log.gz"; kept="$name.log.gz"
      else
        cp "$dir/log" "$logs/$name.log"; kept="$name.log"
      fi
      ok=$([ "$execs" -ge 10000000 ] && echo yes || echo no)
      rows+=("$(printf '| `%s` | %s | %s | %s s x %s | %s | %s | %s | %s | %s | [log](fuzzing/%s) |' \
        "$t" "$(field date)" "$(field commit)" "$secs" "$(field workers)" \
        "$(sed -E ':a;s/([0-9])([0-9]{3})($|,)/\1,\2\3/;ta' <<<"$execs")" "$cov" "$ft" \
        "$([ "$findings" -eq 0 ] && echo none || echo "$findings")" "$ok" "$kept")")
    done
  done
  [ ${#rows[@]} -gt 0 ] || { echo "fuzz.sh: no campaign logs in ${works[*]}" >&2; exit 1; }
  {
    echo "# Fuzzing campaigns"
    echo
    echo "Written by \`scripts/fuzz.sh --report\` from the logs of \`scripts/fuzz.sh\` campaigns"
    echo "(libFuzzer's fork mode, the sanitizers on), one row per target and campaign: the"
    echo "commit fuzzed, the time the log's last progress line reports times the workers,"
    echo "the executions and coverage of that line (\`cov\`: edges, \`ft\`: features), the"
    echo "findings (files in the campaign's \`artifacts/\`) and whether the target reached"
    echo "10^7 executions. Each log is kept beside this file in \`fuzzing/\`."
    echo
    echo "| target | date | commit | time x workers | executions | cov | ft | findings | 10^7 | log |"
    echo "|---|---|---|---|---:|---:|---:|---|---|---|"
    printf '%s\n' "${rows[@]}"
  } >"$doc"
  echo "fuzz.sh: wrote $doc (${#rows[@]} rows) and the logs in $logs/"
  exit 0
fi

if [ "$build" -eq 1 ]; then
  "$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}" clang libclang-rt-14-dev
  cmake -S "$ROOT" -B "$ROOT/build-fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DTROVASK_FUZZ=ON -DTROVASK_SANITIZE=ON >/dev/null
  cmake --build "$ROOT/build-fuzz" -j "$JOBS" --target "${targets[@]}" -- --no-print-directory >/dev/null
fi

if [ "$speed" -eq 1 ]; then
  # The cores this script may use ("0-3,8" in /proc), one target on each at a time.
  cpus=()
  IFS=, read -ra spans <<<"$(sed -nE 's/^Cpus_allowed_list:\s*//p' /proc/self/status)"
  for span in "${spans[@]}"; do
    for ((c = ${span%-*}; c <= ${span#*-}; c++)); do cpus+=("$c"); done
  done
  rm -rf "$work/speed" && mkdir -p "$work/speed"
  echo "fuzz.sh: ${#targets[@]} targets, $time_limit s each in one process, one a core on ${#cpus[@]} cores; logs in $work/speed/"
  k=0
  for t in "${targets[@]}"; do
    [ "$k" -lt "${#cpus[@]}" ] || { wait; k=0; }
    mkdir -p "$work/speed/$t/corpus"
    taskset -c "${cpus[$k]}" "$ROOT/build-fuzz/fuzz/$t" -max_total_time="$time_limit" -timeout=60 \
      -artifact_prefix="$work/speed/$t/" "$work/speed/$t/corpus" "$ROOT/fuzz/corpus/$t" >"$work/speed/$t.log" 2>&1 &
    k=$((k + 1))
  done
  wait
  printf '%-16s %10s %8s\n' target exec/s findings
  for t in "${targets[@]}"; do
    rate="$(grep -aE '^#[0-9]+[[:space:]]+DONE' "$work/speed/$t.log" | sed -nE 's/.* exec\/s: ([0-9]+).*/\1/p' | tail -1)"
    printf '%-16s %10s %8s\n' "$t" "${rate:-?}" "$(find "$work/speed/$t" -maxdepth 1 -type f | wc -l)"
  done
  exit 0
fi

# The commit fuzzed; "+changes" when the tree differs from it in what the targets build from.
commit="$(git -C "$ROOT" rev-parse --short HEAD)"
git -C "$ROOT" diff --quiet HEAD -- _trovask_ hw host app sim tools fuzz tests || commit="$commit+changes"
mkdir -p "$work/bin"
for t in "${targets[@]}"; do cp "$ROOT/build-fuzz/fuzz/$t" "$work/bin/$t"; done

# campaign TARGET: fuzzes one target; its output goes to the target's log.
campaign() {
  local t="$1" dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  printf 'target %s\ncommit %s\ndate %s\ntime %s\nworkers %s\n' "$t" "$commit" "$(date -u +%Y-%m-%d)" \
    "$time_limit" "$workers" >"$dir/campaign"
  (cd "$dir" && "$work/bin/$t" -fork="$workers" -ignore_crashes=1 -max_total_time="$time_limit" -timeout=60 \
     -artifact_prefix="$dir/artifacts/" -print_final_stats=1 "$dir/corpus" "$ROOT/fuzz/corpus/$t") >"$dir/log" 2>&1 || true
}

echo "fuzz.sh: ${#targets[@]} targets, ${time_limit} s each on $workers workers, $parallel at once; logs in $work/<target>/log"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  campaign "$t" &
done
wait

printf '%-16s %14s %8s %8s %9s\n' target executions cov ft findings
for t in "${targets[@]}"; do
  dir="$work/$t"
  last="$(last_progress "$dir/log")"
  execs="$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")"
  cov="$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")"
  ft="$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")"
  findings="$(find "$dir/artifacts" -type f | wc -l)"
  printf '%-16s %14s %8s %8s %9s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$findings"
done

if [ "$merge" -eq 1 ]; then
  for t in "${targets[@]}"; do
    echo "== $t: merging the new inputs that add coverage into fuzz/corpus/$t/"
    counters=()
    [ "$edges" -eq 1 ] && counters=(-use_counters=0)
    "$work/bin/$t" -merge=1 "${counters[@]}" "$ROOT/fuzz/corpus/$t" "$work/$t/corpus" 2>&1 |
      grep -E '^MERGE-OUTER: [0-9]+ new files' || true
  done
fi
