#!/bin/sh
# Shows the machine at work in a host under Wine: the demo host plays the sample
# session (save a song, scramble its mutes and position, load it again; rename a
# machine, load it once more and open the machine's About window) with the DLL in
# dist/, then the block checker decodes the block that the machine saved, and the
# demo ends with the machine's own report from its About window.
# The exit status is the demo host's: 0 when every check held.
# Run it through `make demo`, which builds the DLL first and provides a display;
# DEMO_BUILD, DEMO_DLL and DEMO_OUT choose other folders and files. The output
# folder is the demo's own, marked by a file of its own: it writes into no folder
# of the user's that holds anything, and removes only the files it wrote there.
set -eu

usage_line="usage: tools/demo/demo.sh [--check | --help]"
usage() {
    echo "$usage_line"
    cat <<'USAGE'
Shows the machine at work in a host under Wine: the demo host plays the sample
session tools/demo/sample.session with the machine's DLL, the block checker
decodes the block that the machine saved, and the machine's own report from its
About window ends the demo. Run it through `make demo`, which builds the DLL and
gives it a display; by hand it needs one: xvfb-run -a tools/demo/demo.sh
  DEMO_BUILD  the Windows build folder (default build/windows, configured when it is not;
              a folder named here must be configured already)
  DEMO_DLL    the machine's DLL (default: the one in dist/, named in DEMO_BUILD/dll-name.txt)
  DEMO_OUT    the folder for the saved block and the session's log (default build/demo):
              a new or empty folder, or one that an earlier demo made; the demo
              refuses any other folder that holds files, and touches nothing in it
  --check     checks the folders and files that these variables name, as the demo
              would take them, says what is wrong with the first that it cannot
              take, and runs nothing (make demo asks it before it builds anything)
Exit status: the demo host's: 0 when every check held, 1 when one failed, 2 when
the session could not run or the demo refused what a variable names.
USAGE
}

check_only=
case "${1-}" in
    "") [ $# -eq 0 ] || { echo "demo: unexpected argument ''" >&2; echo "$usage_line" >&2; exit 2; } ;;
    -h|--help) [ $# -eq 1 ] || { echo "demo: $1 takes no other word, not $2" >&2; echo "$usage_line" >&2; exit 2; }
               usage; exit 0 ;;
    --check) [ $# -eq 1 ] || { echo "demo: --check takes no other word, not $2" >&2; echo "$usage_line" >&2; exit 2; }
             check_only=1 ;;
    -*) echo "demo: unknown option $1" >&2; echo "$usage_line" >&2; exit 2 ;;
    *) echo "demo: unexpected argument $1: the demo takes none" >&2; echo "$usage_line" >&2; exit 2 ;;
esac

# The folders and files that the caller names are taken from where the caller stands,
# and named in messages as the caller wrote them.
out_named="${DEMO_OUT:-build/demo}"
build_named="${DEMO_BUILD:-}"
dll_named="${DEMO_DLL:-}"
from_caller() {
    case "$1" in
        /*) echo "$1" ;;
        *) echo "$PWD/$1" ;;
    esac
}
[ -z "${DEMO_BUILD:-}" ] || DEMO_BUILD=$(from_caller "$DEMO_BUILD")
[ -z "${DEMO_DLL:-}" ] || DEMO_DLL=$(from_caller "$DEMO_DLL")
[ -z "${DEMO_OUT:-}" ] || DEMO_OUT=$(from_caller "$DEMO_OUT")
cd "$(dirname "$0")/../.."

build="${DEMO_BUILD:-build/windows}"
session=tools/demo/sample.session
out="${DEMO_OUT:-build/demo}"
# The file that marks an output folder as the demo's own.
marker=.demo-output

refuse() {
    echo "demo: $1" >&2
    exit 2
}
if [ -e "$out" ] && [ ! -d "$out" ]; then
    refuse "DEMO_OUT $out_named is a file, not a folder: the demo writes its block and log into a folder"
fi
# build/demo, the default, lies in the build's own tree, which make clean removes whole.
if [ -n "${DEMO_OUT:-}" ] && [ -d "$out" ] && [ ! -f "$out/$marker" ] && [ -n "$(ls -A "$out")" ]; then
    refuse "DEMO_OUT $out_named holds files and is not a folder that the demo made: it writes nothing there; name a new or empty folder"
fi
# A build folder that is named must be configured already: the preset configures
# only its own, and make demo builds only that one.
if [ -n "${DEMO_BUILD:-}" ]; then
    [ -d "$build" ] || refuse "DEMO_BUILD $build_named: no such folder; name a configured Windows build folder (cmake --preset windows configures build/windows)"
    [ -f "$build/CMakeCache.txt" ] || refuse "DEMO_BUILD $build_named is not a configured build folder (cmake --preset windows configures build/windows)"
    [ -f "$build/dll-name.txt" ] || refuse "DEMO_BUILD $build_named is not a Windows build folder: it has no dll-name.txt, which configuring the Windows build writes (cmake --preset windows configures build/windows)"
fi
# A DLL that is named must be the machine's DLL already; the default is the one
# that make demo builds in dist/.
if [ -n "${DEMO_DLL:-}" ]; then
    [ ! -d "$DEMO_DLL" ] || refuse "DEMO_DLL $dll_named is a folder, not the machine's DLL"
    [ -e "$DEMO_DLL" ] || refuse "DEMO_DLL $dll_named: no such file"
    [ -f "$DEMO_DLL" ] || refuse "DEMO_DLL $dll_named is not a file: give the machine's DLL"
    [ -r "$DEMO_DLL" ] || refuse "DEMO_DLL $dll_named: cannot read it: permission denied"
    [ "$(head -c 2 "$DEMO_DLL")" = MZ ] || refuse "DEMO_DLL $dll_named is not a Windows DLL"
fi
[ -z "$check_only" ] || exit 0
# The DLL's file name, as configuring the Windows build writes it.
dll_name=$(cat "$build/dll-name.txt" 2>/dev/null) || true
[ -n "$dll_name" ] || [ -n "${DEMO_DLL:-}" ] || refuse "$build/dll-name.txt is missing; run make demo"
dll="${DEMO_DLL:-dist/$dll_name}"
[ -f "$dll" ] || refuse "$dll is missing; run make demo"
if [ -z "${DISPLAY:-}" ]; then
    echo "demo: there is no display for the host's windows (DISPLAY is not set);" \
         "run make demo, or give it a virtual one: xvfb-run -a tools/demo/demo.sh" >&2
    exit 2
fi
[ -f "$build/CMakeCache.txt" ] || cmake --preset windows >/dev/null
cmake --build "$build" --target demo-host block-check >/dev/null

mkdir -p "$out"
echo "The output of tools/demo/demo.sh, which replaces song.blk and session.log here at each run." >"$out/$marker"
rm -f "$out/song.blk" "$out/session.log"
status=0
tools/build/wine-run "$build/tools/demo-host.exe" --blocks "$out" "$session" "$dll" >"$out/session.log" || status=$?
cat "$out/session.log"

if [ -f "$out/song.blk" ]; then
    echo
    echo "The block that the machine saved, as the block checker reads it:"
    tools/build/wine-run "$build/tools/block-check.exe" "$out/song.blk" || true
fi
echo
case "$status" in
    0) echo "demo: every check held."
       echo "demo: first load of song.blk: every mute state and the position came back (the verify table above)."
       echo "demo: second load, after \"Bass line\" was renamed \"Bass\": the machine's report below says what came back." ;;
    # 1 is a check that failed, or input the demo host could not take: its log tells.
    1) if grep -q 'check(s) FAILED' "$out/session.log" 2>/dev/null; then
           echo "demo: the round trip did NOT hold: a check FAILED above (demo host exit status 1)"
       else
           echo "demo: the demo host could not run the session (exit status 1); its message is above"
       fi ;;
    2) echo "demo: the demo host was called wrongly (exit status 2); its message is above" ;;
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
WINEPREFIX=$(tools/build/wine-run --prefix) wineserver -w 2>/dev/null || true
exit "$status"
