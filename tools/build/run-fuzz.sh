#!/bin/bash
# Runs the fuzz targets of one build (the machine reading a saved block, then the
# block checker held against the machine's reader) for a bounded time each and fails
# on any crash, leak, failed check, timeout or memory blow-up.
#   tools/build/run-fuzz.sh BUILD_DIR SECONDS [libFuzzer flags...]
# SECONDS 0 fuzzes nothing (libFuzzer itself would take 0 as no limit).
# FUZZ_TARGETS names the targets to run, in order (default: both).
# The committed seeds (fuzz/corpus) are only read: each fuzzer works in a corpus of
# the build directory, which keeps what it finds for the next run. A failing input
# is kept in BUILD_DIR/fuzz/artifacts; run the fuzzer on that file to replay it.
set -euo pipefail

usage() {
    echo "usage: tools/build/run-fuzz.sh BUILD_DIR SECONDS [libFuzzer flags...]"
    echo "Runs each fuzz target of BUILD_DIR (FUZZ_TARGETS, default: saved_block_fuzz block_check_fuzz)"
    echo "for SECONDS; each campaign's output goes to BUILD_DIR/fuzz/logs/TARGET.log and one line"
    echo "tells its runs, its time and whether it failed, with the failing input's file."
    echo "SECONDS 0 runs no campaign: each target says it was not fuzzed, and nothing is built or written."
    echo "An interrupt (Ctrl-C) is no failure: the campaign says \"interrupted\" and no other starts."
    echo "Exit status 0 when no campaign failed, 1 when one did, 130 when interrupted, 2 for a wrong call."
}

case ${1:-} in
--help | -h)
    if [ $# -gt 1 ]; then
        echo "run-fuzz.sh: $1 takes no other word, not $2 (tools/build/run-fuzz.sh --help shows the usage)" >&2
        exit 2
    fi
    usage; exit 0 ;;
-*) echo "run-fuzz.sh: unknown option $1 (tools/build/run-fuzz.sh --help shows the usage)" >&2; exit 2 ;;
esac
if [ $# -lt 2 ]; then
    echo "run-fuzz.sh: give the build folder and the seconds (tools/build/run-fuzz.sh --help shows the usage)" >&2
    exit 2
fi
build=$1
seconds=$2
shift 2
case $seconds in
'' | *[!0-9]*) echo "run-fuzz.sh: the seconds are a whole number, not '$seconds'" >&2; exit 2 ;;
esac
if [ -e "$build" ] && [ ! -d "$build" ]; then
    echo "run-fuzz.sh: $build is a file, not a build folder (tools/build/run-fuzz.sh --help shows the usage)" >&2
    exit 2
fi
targets=${FUZZ_TARGETS:-saved_block_fuzz block_check_fuzz}
# libFuzzer takes -max_total_time=0 as no limit at all: here 0 is no fuzzing.
case $seconds in
*[!0]*) ;;
*)
    for target in $targets; do
        echo "not fuzzing $target: the seconds are 0"
    done
    exit 0 ;;
esac
for target in $targets; do
    if [ ! -x "$build/fuzz/$target" ]; then
        echo "run-fuzz.sh: $build/fuzz/$target is missing: configure and build with the fuzz preset (or fuzz32) first" >&2
        exit 2
    fi
done

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
artifacts=$build/fuzz/artifacts
logs=$build/fuzz/logs
mkdir -p "$artifacts" "$logs"

# The saved block's fuzzer ends the run at any allocation above 64 MiB (an option
# built into it): no request of the machine comes near that.
# -rss_limit_mb and -malloc_limit_mb keep their default of 2048 MiB: a run above it
# fails. That holds for a 32-bit build too, whose AddressSanitizer still leaves over
# 3 GiB of heap, so a blow-up is reported as one before allocations start to fail.
# libFuzzer takes Ctrl-C itself and ends with this status, as from no failure of the code.
interrupted_status=72
interrupted=
trap 'interrupted=1' INT TERM
failed=0
for target in $targets; do
    fuzzer=$build/fuzz/$target
    work=$build/fuzz/corpus-$target
    mkdir -p "$work"
    cp -n "$source_dir"/fuzz/corpus/* "$work"/
    log=$logs/$target.log

    printf 'fuzzing %s for %s s ... ' "$target" "$seconds"
    start=$(date +%s)
    status=0
    "$fuzzer" \
        -max_total_time="$seconds" \
        -timeout=10 \
        -max_len=2048 \
        -print_final_stats=1 \
        -interrupted_exitcode=$interrupted_status \
        -artifact_prefix="$artifacts"/ \
        "$@" "$work" >"$log" 2>&1 || status=$?
    elapsed=$(($(date +%s) - start))
    runs=$(sed -n 's/^stat::number_executed_units: *//p' "$log" | tail -n 1)
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)
    if [ -n "$interrupted" ] || [ "$status" -eq "$interrupted_status" ] || [ "$status" -eq 130 ]; then
        echo "interrupted after ${runs:-?} runs in $elapsed s (log: $log)"
        exit 130
    elif [ "$status" -eq 0 ]; then
        echo "${runs:-?} runs in $elapsed s, no failure (log: $log)"
    else
        failed=1
        crash=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        echo "FAILED (status $status) after ${runs:-?} runs in $elapsed s; the failing input: ${crash:-none written}" \
             "(log: $log; run $fuzzer on the input to replay it)"
        tail -n 30 "$log"
    fi
done
exit "$failed"
