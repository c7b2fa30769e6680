#!/bin/sh
# Shows the machine at work in a host under Wine: the demo host plays the sample
# session (save a song, scramble its mutes and position, load it again; rename a
# machine, load it once more and open the machine's About window) with the DLL in
# dist/, then the block checker decodes the block that the machine saved, and the
# demo ends with the machine's own report from its About window.
# The exit status is the demo host's: 0 when the round trip held.
# Run it through `make demo`, which builds the DLL first and provides a display;
# DEMO_BUILD, DEMO_DLL and DEMO_OUT choose other folders and files.
set -eu
cd "$(dirname "$0")/.."

build="${DEMO_BUILD:-build/windows}"
dll="${DEMO_DLL:-dist/Velkor Sorvane.dll}"
session=tools/demo_host/sample.session
out="${DEMO_OUT:-build/demo}"

[ -f "$dll" ] || { echo "demo: $dll is missing; run make demo" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] || cmake --preset windows >/dev/null
cmake --build "$build" --target demo-host block-check >/dev/null

rm -rf "$out"
mkdir -p "$out"
status=0
tools/wine-run "$build/tools/demo-host.exe" --blocks "$out" "$session" "$dll" >"$out/session.log" || status=$?
cat "$out/session.log"

if [ -f "$out/song.blk" ]; then
    echo
    echo "The block that the machine saved, as the block checker reads it:"
    tools/wine-run "$build/tools/block-check.exe" "$out/song.blk" || true
fi
echo
if [ "$status" -eq 0 ]; then
    echo "demo: the round trip held: every mute state and the position came back after the load"
else
    echo "demo: the round trip did NOT hold (demo host exit status $status)"
fi
# The box of the session's last about step, as the machine wrote it.
report=$(awk '/^> about$/ { box = ""; open = 1; next }
              open && /^  \|/ { box = box $0 "\n"; next }
              open && box == "" { next }
              { open = 0 }
              END { printf "%s", box }' "$out/session.log")
if [ -n "$report" ]; then
    echo
    echo "The machine's own report at the end of the session, from its About window:"
    printf '%s\n' "$report"
fi
# Let Wine close its windows before the display goes away.
wineserver -w 2>/dev/null || true
exit "$status"
