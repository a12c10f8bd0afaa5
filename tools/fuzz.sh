#!/usr/bin/env bash
# The fuzz lane: builds the libFuzzer programs with clang into build-fuzz/ and runs each for a bounded time.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]    SECONDS per target (default 60), every target unless named
#
# Each program starts from its seed corpus in tests/fuzz/corpus/<target>/ (inputs it finds on the way are kept in
# build-fuzz/work/, not in the sources). A crash stops the program; the input is copied into the seed corpus as a
# regression case (./run test replays it through the normal build) and the program goes on for the time left.
# Prints one line per target: "<target>: <runs> runs, <crashes> crashes".
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
FUZZ_BUILD=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
SECONDS_PER_TARGET=${1:-60}
shift || true
TARGETS=("$@")
if [[ ${#TARGETS[@]} -eq 0 ]]; then
  TARGETS=(store_decoder remote_config publisher_settings input_script scene_loader)
fi
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

"$ROOT/tools/install-deps.sh" >&2
cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja --log-level=WARNING -DGAME_FUZZ=ON -DBUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >&2
programs=()
for target in "${TARGETS[@]}"; do programs+=("fuzz_$target"); done
cmake --build "$FUZZ_BUILD" -j "$JOBS" --target "${programs[@]}" >&2

status=0
for target in "${TARGETS[@]}"; do
  seeds=$ROOT/tests/fuzz/corpus/$target
  work=$FUZZ_BUILD/work/$target
  crashes=$FUZZ_BUILD/crashes/$target
  mkdir -p "$work" "$crashes"
  runs=0
  found=0
  deadline=$((SECONDS + SECONDS_PER_TARGET))
  while ((SECONDS < deadline)); do
    left=$((deadline - SECONDS))
    log=$FUZZ_BUILD/work/$target.log
    # Leaks are not looked for: the content caches and type tables live for the whole process by design.
    if "$FUZZ_BUILD/tests/fuzz/fuzz_$target" "$work" "$seeds" -max_total_time="$left" -timeout=10 \
      -max_len=16384 -rss_limit_mb=2048 -detect_leaks=0 -print_final_stats=1 \
      -artifact_prefix="$crashes/" >"$log" 2>&1; then
      runs=$((runs + $(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)))
      break
    fi
    # A crash (or a timeout or memory blow-up): keep the input, count the runs so far, go on.
    found=$((found + 1))
    done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [[ -z $done_runs ]] && done_runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    runs=$((runs + ${done_runs:-0}))
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    if [[ -n $artifact && -f $artifact ]]; then
      cp "$artifact" "$seeds/"
      echo "fuzz: $target: $(grep -m1 -E 'ERROR|runtime error|timeout|out-of-memory' "$log" || true)" >&2
      echo "fuzz: $target: input kept as tests/fuzz/corpus/$target/$(basename "$artifact")" >&2
    else
      echo "fuzz: $target: the program failed without an input to keep; see $log" >&2
      tail -20 "$log" >&2
      break
    fi
  done
  echo "$target: $runs runs, $found crashes"
  ((found == 0)) || status=1
done
exit "$status"
