#!/bin/sh
# Shows the machine at work in a host under Wine: the demo host plays the sample
# session (save a song, scramble its mutes and position, load it again; rename a
# machine, load it once more and open the machine's About window) with the DLL in
# dist/, then the block checker decodes the block that the machine saved, and the
# demo ends with the machine's own report from its About window.
# The exit status is the demo host's: 0 when every check held.
# Run it through `make demo`, which builds the DLL first and provides a display;
# DEMO_BUILD, DEMO_DLL and DEMO_OUT choose other folders and files.
set -eu

usage_line="usage: tools/demo.sh [--help]"
usage() {
    echo "$usage_line"
    cat <<'USAGE'
Shows the machine at work in a host under Wine: the demo host plays the sample
session tools/demo_host/sample.session with the machine's DLL, the block checker
decodes the block that the machine saved, and the machine's own report from its
About window ends the demo. Run it through `make demo`, which builds the DLL and
gives it a display; by hand it needs one: xvfb-run -a tools/demo.sh
  DEMO_BUILD  the Windows build folder (default build/windows)
  DEMO_DLL    the machine's DLL (default: the one in dist/, named in DEMO_BUILD/dll-name.txt)
  DEMO_OUT    the folder for the saved block and the session's log (default build/demo)
Exit status: the demo host's: 0 when every check held, 1 when one failed, 2 when
the session could not run.
USAGE
}

case "${1-}" in
    "") [ $# -eq 0 ] || { echo "demo: unexpected argument ''" >&2; echo "$usage_line" >&2; exit 2; } ;;
    -h|--help) [ $# -eq 1 ] || { echo "demo: unexpected argument $2" >&2; echo "$usage_line" >&2; exit 2; }
               usage; exit 0 ;;
    -*) echo "demo: unknown option $1" >&2; echo "$usage_line" >&2; exit 2 ;;
    *) echo "demo: unexpected argument $1: the demo takes none" >&2; echo "$usage_line" >&2; exit 2 ;;
esac

cd "$(dirname "$0")/.."

build="${DEMO_BUILD:-build/windows}"
# The DLL's file name, as configuring the Windows build writes it.
dll_name=$(cat "$build/dll-name.txt" 2>/dev/null) || true
[ -n "$dll_name" ] || [ -n "${DEMO_DLL:-}" ] || { echo "demo: $build/dll-name.txt is missing; run make demo" >&2; exit 2; }
dll="${DEMO_DLL:-dist/$dll_name}"
session=tools/demo_host/sample.session
out="${DEMO_OUT:-build/demo}"

[ -f "$dll" ] || { echo "demo: $dll is missing; run make demo" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
    echo "demo: there is no display for the host's windows (DISPLAY is not set);" \
         "run make demo, or give it a virtual one: xvfb-run -a tools/demo.sh" >&2
    exit 2
fi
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
case "$status" in
    0) echo "demo: every check held."
       echo "demo: first load of song.blk: every mute state and the position came back (the verify table above)."
       echo "demo: second load, after \"Bass line\" was renamed \"Bass\": the machine's report below says what came back." ;;
    1) echo "demo: the round trip did NOT hold: a check FAILED above (demo host exit status 1)" ;;
    2) echo "demo: the demo host could not run the session (exit status 2); its message is above" ;;
    *) echo "demo: the demo host ended with exit status $status" ;;
esac
# The box of the session's last about step, as the machine wrote it.
report=$(awk '/^> about$/ { box = ""; open = 1; next }
              open && /^  \|/ { box = box $0 "\n"; next }
              open && box == "" { next }
              { open = 0 }
              END { printf "%s", box }' "$out/session.log")
if [ -n "$report" ]; then
    echo
    echo "The machine's own report after the second load, from its About window:"
    printf '%s\n' "$report"
fi
# Let Wine close its windows before the display goes away.
wineserver -w 2>/dev/null || true
exit "$status"
