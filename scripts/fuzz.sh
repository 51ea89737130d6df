#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, address and undefined-behaviour sanitizers) and
# runs the BMP decoder's fuzz target for the given number of seconds (default 120), then the
# drawing operations' target for a quarter of that.  Fails on any finding.  The BMP target
# starts from seed files written by the tests' BMP builder, and from the BMP corpus too
# where there is one (BMPSUITE_DIR, by default ../shared/bmpsuite beside the repository).
#
#   [BMPSUITE_DIR=<folder>] scripts/fuzz.sh [seconds]
set -euo pipefail

seconds=${1:-120}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/fuzz
suite=${BMPSUITE_DIR:-$repo/../shared/bmpsuite}

cd "$repo"
cmake --preset fuzz >/dev/null
cmake --build "$build" -j2 --target bmp_fuzz drawing_fuzz write_bmp_seeds

# The corpora grow from run to run in scratch folders under build/; nothing of them is kept
# in the repository.
findings=$build/findings
mkdir -p "$build/corpus" "$build/drawing-corpus" "$findings"
"$build/fuzz/write_bmp_seeds" "$build/corpus"
if [ -d "$suite" ]; then
    for category in g b q; do
        for f in "$suite/$category"/*.bmp; do
            cp -n "$f" "$build/corpus/$category-$(basename "$f")"
        done
    done
else
    echo "fuzz.sh: no BMP corpus at $suite; the BMP target starts from the builder's seeds and what earlier runs kept in $build/corpus"
fi

# fuzz <target> <seconds> <corpus> [libFuzzer options]
fuzz() {
    local target=$1 time=$2 corpus=$3
    shift 3
    local run_log=$build/$target-$(date +%Y%m%d-%H%M%S)-$$.log status
    set +e
    "$build/fuzz/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=1024 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus" \
        2>&1 | tee "$run_log" | grep -E "DONE|ERROR|SUMMARY|stat::number_of_executed_units|Test unit written"
    status=${PIPESTATUS[0]}
    set -e
    if [ "$status" -ne 0 ]; then
        echo "fuzz.sh: $target FINDING (exit $status); see $run_log and $findings"
        exit 1
    fi
    echo "fuzz.sh: $target: no findings in $time s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$run_log" | grep -o '[0-9]*$') executions)"
}

fuzz bmp_fuzz "$seconds" "$build/corpus" -max_len=70000
fuzz drawing_fuzz $((seconds / 4 > 0 ? seconds / 4 : 1)) "$build/drawing-corpus"
