#!/bin/bash
# Runs the fuzz targets of one build (the machine reading a saved block, then the
# block checker held against the machine's reader) for a bounded time each and fails
# on any crash, leak, failed check, timeout or memory blow-up.
#   tools/run-fuzz.sh BUILD_DIR SECONDS [libFuzzer flags...]
# FUZZ_TARGETS names the targets to run, in order (default: both).
# The committed seeds (fuzz/corpus) are only read: each fuzzer works in a corpus of
# the build directory, which keeps what it finds for the next run. A failing input
# is kept in BUILD_DIR/fuzz/artifacts; run the fuzzer on that file to replay it.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS [libFuzzer flags...]" >&2
    exit 2
fi
build=$1
seconds=$2
shift 2

source_dir=$(cd "$(dirname "$0")/.." && pwd)
artifacts=$build/fuzz/artifacts
mkdir -p "$artifacts"

# The saved block's fuzzer ends the run at any allocation above 64 MiB (an option
# built into it): no request of the machine comes near that.
# -rss_limit_mb and -malloc_limit_mb keep their default of 2048 MiB: a run above it
# fails. That holds for a 32-bit build too, whose AddressSanitizer still leaves over
# 3 GiB of heap, so a blow-up is reported as one before allocations start to fail.
for target in ${FUZZ_TARGETS:-saved_block_fuzz block_check_fuzz}; do
    fuzzer=$build/fuzz/$target
    if [ ! -x "$fuzzer" ]; then
        echo "$fuzzer is missing: configure and build with the fuzz preset (or fuzz32) first" >&2
        exit 2
    fi
    work=$build/fuzz/corpus-$target
    mkdir -p "$work"
    cp -n "$source_dir"/fuzz/corpus/* "$work"/

    echo "fuzzing $target for $seconds seconds"
    status=0
    "$fuzzer" \
        -max_total_time="$seconds" \
        -timeout=10 \
        -max_len=2048 \
        -print_final_stats=1 \
        -artifact_prefix="$artifacts"/ \
        "$@" "$work" 2>&1 || status=$?

    if [ "$status" -ne 0 ]; then
        echo "fuzzing $target failed (status $status); the failing input is in $artifacts" >&2
        exit 1
    fi
done
