#!/bin/bash
# Runs the saved-block fuzzer for a bounded time and fails on any crash, leak,
# failed check, timeout or memory blow-up.
#   tools/run-fuzz.sh BUILD_DIR SECONDS [libFuzzer flags...]
# The committed seeds (fuzz/corpus) are only read: the fuzzer works in a corpus of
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
fuzzer=$build/fuzz/saved_block_fuzz
if [ ! -x "$fuzzer" ]; then
    echo "$fuzzer is missing: configure and build with the fuzz preset first" >&2
    exit 2
fi

work=$build/fuzz/corpus
artifacts=$build/fuzz/artifacts
mkdir -p "$work" "$artifacts"
cp -n "$source_dir"/fuzz/corpus/* "$work"/

# Names above 64 MiB are refused by the allocator (built into the fuzzer), so a
# huge stored count ends the reading as it does when a host has no memory left; the
# allocator's warning for each refusal is left out of the log.
# -rss_limit_mb and -malloc_limit_mb keep their default of 2048 MiB: a run above it fails.
status=0
"$fuzzer" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -max_len=2048 \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts"/ \
    "$@" "$work" 2>&1 | grep -v '^==[0-9]*==WARNING: AddressSanitizer failed to allocate' || status=$?

if [ "$status" -ne 0 ]; then
    echo "fuzzing failed (status $status); the failing input is in $artifacts" >&2
    exit 1
fi
