#!/bin/sh
# Runs every step of `make check` one after the other, each to its end whatever
# the others gave, and ends with one summary: each step, its result and its time,
# then how many passed and how many failed. The exit status is 0 only when every
# step passed.
#   tools/check-all.sh      (make check runs it; MAKE names the make to call)
set -u
cd "$(dirname "$0")/.."

case ${1:-} in
--help | -h)
    echo "usage: tools/check-all.sh"
    echo "Runs the steps of make check (each a make target), then prints the summary."
    exit 0 ;;
?*) echo "check-all.sh: it takes no argument, not $1 (tools/check-all.sh --help shows the usage)" >&2; exit 2 ;;
esac

make=${MAKE:-make}
# Each step: its make target and what it checks.
steps="check-native|native unit tests, with AddressSanitizer and UBSan
check-threads|native unit tests with ThreadSanitizer: the audio thread's ticks against the user interface's calls
check-windows|the tests under Wine: unit tests as Windows programs, hosts of our own driving the DLL
check-readme|the README's command examples, as written
check-reproducible|the release built twice in two folders, the same bytes
check-fuzz-saved-block|fuzzing the machine reading a saved block (64-bit)
check-fuzz-block-check|fuzzing the block checker held against the machine's reader (64-bit)
check-fuzz-saved-block-32|fuzzing the machine reading a saved block (32-bit, as wide as the DLL)"

summary=""
passed=0
failed=0
newline='
'
IFS=$newline
for step in $steps; do
    unset IFS
    target=${step%%|*}
    what=${step#*|}
    echo
    echo "=== make $target: $what"
    start=$(date +%s)
    if "$make" --no-print-directory "$target"; then
        result=passed
        passed=$((passed + 1))
    else
        result=FAILED
        failed=$((failed + 1))
    fi
    seconds=$(($(date +%s) - start))
    summary="$summary$(printf '  %-26s %-7s %5s s  %s' "$target" "$result" "$seconds" "$what")$newline"
    IFS=$newline
done
unset IFS

echo
echo "make check: summary"
printf '  %-26s %-7s %7s  %s\n' "step" "result" "time" "what it checks"
printf '%s' "$summary"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
