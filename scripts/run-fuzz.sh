#!/usr/bin/env bash
# Runs the archive path fuzzer for a bounded time over the committed seed corpus.
# Usage: scripts/run-fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build dir}
seconds=${2:?seconds}
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts"
log="$build/fuzz.log"
status=0
"$build/tests/fuzz/archive_path_fuzzer" -max_total_time="$seconds" -timeout=5 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" "$build/fuzz-corpus" tests/fuzz/corpus >"$log" 2>&1 || status=$?
grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done [0-9]+ runs)' "$log" || true
if ((status != 0)); then
  tail -n 40 "$log" >&2
  echo "the fuzzer found a failing input (see $build/fuzz-artifacts)" >&2
fi
exit "$status"
