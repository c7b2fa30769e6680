#!/bin/sh
# Runs every step of `make check` (tools/build/check-steps.txt lists them) one after the
# other, each to its end whatever the others gave, and ends with one summary: each
# step, its result and its time, then how many passed and how many failed. The exit
# status is 0 only when every step passed (or was not run, as its variable asks).
# An interrupt stops it: Ctrl-C, or an interrupt of the make that runs it alone
# (kill -INT of that make), which make itself passes on to no step: the step that
# runs is interrupted, the ones after it are not run, and the status is 130.
#   tools/build/check-all.sh      (make check runs it; MAKE names the make to call,
#                            CHECK_MAKE_PID that make's process)
set -u
cd "$(dirname "$0")/../.."

case ${1:-} in
--help | -h)
    if [ $# -gt 1 ]; then
        echo "check-all.sh: $1 takes no other word, not $2 (tools/build/check-all.sh --help shows the usage)" >&2
        exit 2
    fi
    echo "usage: tools/build/check-all.sh"
    echo "Runs the steps of make check (each a make target, listed in"
    echo "tools/build/check-steps.txt), then prints the summary. A step whose line names a"
    echo "variable (FUZZ_SECONDS) is not run when that variable is 0. An interrupt stops it,"
    echo "with status 130."
    exit 0 ;;
?*) echo "check-all.sh: it takes no argument, not $1 (tools/build/check-all.sh --help shows the usage)" >&2; exit 2 ;;
esac

make=${MAKE:-make}
# Each step: its make target, a bar and what it checks, and maybe a bar and the
# variable that leaves it not run when 0; comments and blank lines aside.
steps=$(grep -v -e '^#' -e '^$' tools/build/check-steps.txt) || {
    echo "check-all.sh: tools/build/check-steps.txt lists no step" >&2
    exit 2
}

interrupted=
trap 'interrupted=1' INT TERM

# The processes below the one given, except those below skip.
descendants() {
    ps -e -o pid=,ppid= | awk -v root="$1" -v skip="$2" '
        { parent[$1] = $2 }
        END {
            for (p in parent) {
                q = p
                while (q in parent && q != root && q != skip && q > 1) q = parent[q]
                if (q == root && p != root && p != skip) print p
            }
        }'
}

# The signals by which make ends, and which it catches: HUP, INT, QUIT and TERM.
# make catches each (its process's SigCgt) until one comes; then it waits for its
# children and ends, without a word to them.
caught_ends() {
    mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) || return 1
    [ -n "$mask" ] || return 1
    echo $((0x$mask & 0x4007))
}

# Watches the make that runs this script: when it is interrupted (or gone), every
# process of the step that runs gets an interrupt, as from Ctrl-C, and so does
# this script.
watcher=
make_pid=${CHECK_MAKE_PID:-}
if [ -n "$make_pid" ] && [ -r "/proc/$make_pid/status" ]; then
    script=$$
    at_start=$(caught_ends "$make_pid")
    (
        self=$(sh -c 'echo $PPID')
        while sleep 1; do
            now=$(caught_ends "$make_pid") || now=gone
            [ "$now" = "$at_start" ] && continue
            # shellcheck disable=SC2046
            kill -INT $(descendants "$script" "$self") 2>/dev/null
            kill -INT "$script" 2>/dev/null
            break
        done
    ) &
    watcher=$!
fi

summary=""
passed=0
failed=0
not_run=0
stopped=
newline='
'
row() {
    summary="$summary$(printf '  %-26s %-11s %7s  %s' "$1" "$2" "$3" "$4")$newline"
}
IFS=$newline
for step in $steps; do
    unset IFS
    target=${step%%|*}
    rest=${step#*|}
    what=${rest%%|*}
    variable=
    [ "$rest" = "$what" ] || variable=${rest#*|}
    if [ -n "$stopped" ]; then
        row "$target" "not run" "" "$what"
        not_run=$((not_run + 1))
        IFS=$newline
        continue
    fi
    value=
    [ -z "$variable" ] || eval "value=\${$variable:-}"
    if [ -n "$variable" ] && [ "$value" = 0 ]; then
        echo
        echo "=== make $target: not run, since $variable is 0"
        row "$target" "not run" "" "$what ($variable=0)"
        not_run=$((not_run + 1))
        IFS=$newline
        continue
    fi
    echo
    echo "=== make $target: $what"
    start=$(date +%s)
    status=0
    "$make" --no-print-directory "$target" || status=$?
    seconds=$(($(date +%s) - start))
    if [ -n "$interrupted" ] || [ "$status" -eq 130 ]; then
        stopped=$target
    fi
    if [ -n "$stopped" ] && [ "$status" -ne 0 ]; then
        row "$target" interrupted "$seconds s" "$what"
    elif [ "$status" -eq 0 ]; then
        row "$target" passed "$seconds s" "$what"
        passed=$((passed + 1))
    else
        row "$target" FAILED "$seconds s" "$what"
        failed=$((failed + 1))
    fi
    IFS=$newline
done
unset IFS
[ -z "$watcher" ] || kill "$watcher" 2>/dev/null

echo
if [ -n "$stopped" ]; then
    echo "make check: interrupted during make $stopped; the steps after it were not run"
else
    echo "make check: summary"
fi
printf '  %-26s %-11s %7s  %s\n' "step" "result" "time" "what it checks"
printf '%s' "$summary"
echo "$passed passed, $failed failed$([ "$not_run" -eq 0 ] || echo ", $not_run skipped")"
[ -z "$stopped" ] || exit 130
[ "$failed" -eq 0 ]
