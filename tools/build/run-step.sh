#!/bin/sh
# Runs one step of the build quietly: one line, written whole when the step ends,
# says what it did and how it went (so that steps that make runs side by side never
# share a line); its whole output goes into a log file, and that log is shown only
# when the step fails.
# An interrupt (Ctrl-C) of the step is no failure: the line says "interrupted".
#   tools/build/run-step.sh LOG WHAT COMMAND [ARG...]
set -u

usage() {
    echo "usage: tools/build/run-step.sh LOG WHAT COMMAND [ARG...]"
    echo "Runs COMMAND with its output in LOG, on one line that says WHAT and how it went;"
    echo "shows LOG when COMMAND fails. Exit status: COMMAND's (130 when it was interrupted),"
    echo "or 2 for a wrong call."
}

case ${1:-} in
--help | -h)
    if [ $# -gt 1 ]; then
        echo "run-step.sh: $1 takes no other word, not $2 (tools/build/run-step.sh --help shows the usage)" >&2
        exit 2
    fi
    usage; exit 0 ;;
-*) echo "run-step.sh: unknown option $1 (tools/build/run-step.sh --help shows the usage)" >&2; exit 2 ;;
esac
if [ $# -lt 3 ]; then
    echo "run-step.sh: give the log file, what the step does and its command (tools/build/run-step.sh --help shows the usage)" >&2
    exit 2
fi
log=$1
what=$2
shift 2
if [ -d "$log" ]; then
    echo "run-step.sh: $log is a folder, not a log file (tools/build/run-step.sh --help shows the usage)" >&2
    exit 2
fi
if [ -e "$log" ] && [ ! -f "$log" ]; then
    echo "run-step.sh: $log is no regular file, so it cannot be a log file (tools/build/run-step.sh --help shows the usage)" >&2
    exit 2
fi
# The nearest folder of the log that exists already: the rest is made below it.
above=$(dirname "$log")
while [ ! -e "$above" ]; do above=$(dirname "$above"); done
if [ ! -d "$above" ]; then
    echo "run-step.sh: $above is a file, not a folder: the log $log cannot go in it" >&2
    exit 2
fi

mkdir -p "$(dirname "$log")"
start=$(date +%s)
status=0
interrupted=
trap 'interrupted=1' INT
"$@" >"$log" 2>&1 || status=$?
seconds=$(($(date +%s) - start))
if [ -n "$interrupted" ] || [ "$status" -eq 130 ]; then
    echo "$what ... interrupted after ${seconds} s (its output so far is in $log)"
    exit 130
fi
if [ "$status" -eq 0 ]; then
    echo "$what ... done in ${seconds} s"
    exit 0
fi
echo "$what ... FAILED (status $status after ${seconds} s); its output, kept in $log:"
cat "$log"
exit "$status"
