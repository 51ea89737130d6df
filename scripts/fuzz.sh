#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, address and undefined-behaviour sanitizers) and
# runs the BMP decoder's fuzz target for the given number of seconds (default 120), seeded
# from the shared BMP corpus where it is present.  Fails on any finding.
#
#   scripts/fuzz.sh [seconds]
set -euo pipefail

seconds=${1:-120}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/fuzz
suite=$repo/../shared/bmpsuite

cd "$repo"
cmake --preset fuzz >/dev/null
cmake --build "$build" -j2 --target bmp_fuzz

# The corpus grows from run to run in a scratch folder under build/; nothing of it is kept
# in the repository.
corpus=$build/corpus
findings=$build/findings
mkdir -p "$corpus" "$findings"
if [ -d "$suite" ]; then
    for category in g b q; do
        for f in "$suite/$category"/*.bmp; do
            cp -n "$f" "$corpus/$category-$(basename "$f")"
        done
    done
else
    echo "fuzz.sh: BMP corpus not found at $suite; fuzzing from the corpus in $corpus only"
fi

run_log=$build/fuzz-$(date +%Y%m%d-%H%M%S)-$$.log
set +e
"$build/fuzz/bmp_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
    -max_len=70000 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
    2>&1 | tee "$run_log" | grep -E "DONE|ERROR|SUMMARY|stat::number_of_executed_units|Test unit written"
status=${PIPESTATUS[0]}
set -e

if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: FINDING (exit $status); see $run_log and $findings"
    exit 1
fi
echo "fuzz.sh: no findings in $seconds s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$run_log" | grep -o '[0-9]*$') executions)"
