#!/usr/bin/env bash
# Runs each fuzzer for a bounded time over its committed seed corpus.
# Usage: scripts/run-fuzz.sh BUILD_DIR SECONDS_PER_FUZZER
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build dir}
seconds=${2:?seconds}
status=0
for name in archive_path upload_head; do
  work="$build/fuzz-$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  log="$work/fuzz.log"
  result=0
  "$build/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=5 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1 || result=$?
  echo "${name}_fuzzer:"
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done [0-9]+ runs)' "$log" || true
  if ((result != 0)); then
    tail -n 40 "$log" >&2
    echo "${name}_fuzzer found a failing input (see $work/artifacts)" >&2
    status=$result
  fi
done
exit "$status"
