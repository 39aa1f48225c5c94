#!/usr/bin/env bash
# Runs each fuzz target of the "fuzz" preset for SECONDS (default 6) from its corpus in
# tests/fuzz/corpus/<name>/ (read only: what a run finds goes to a folder of its own
# under build/fuzz/runs/). Fails, naming the input, when a target crashes.
#   scripts/run-fuzzers.sh [SECONDS] [TARGET...]
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-6}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(journal spool_record results_table settings connection notes erasures)
failed=0
for name in "${targets[@]}"; do
    binary="$here/build/fuzz/tests/fuzz/fuzz_$name"
    runs="$here/build/fuzz/runs/$name"
    mkdir -p "$runs/found"
    ( cd "$runs" && ASAN_OPTIONS=detect_leaks=0 "$binary" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        "$runs/found" "$here/tests/fuzz/corpus/$name" >"$runs/log" 2>&1 )
    if [ $? -ne 0 ]; then
        echo "fuzz_$name: failed; see $runs/log and the crash-* input in $runs" >&2
        tail -40 "$runs/log" >&2
        failed=1
    else
        echo "fuzz_$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runs/log" \
            | grep -o '[0-9]*$') runs in ${seconds} s, no crash"
    fi
done
exit $failed
