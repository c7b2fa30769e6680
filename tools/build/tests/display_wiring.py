#!/usr/bin/python3
"""The display test's place among the Windows build's tests, as CTest itself lists
them: the test display comes first, since every other test requires it or waits for
it; each test that opens windows requires it, so that without a display CTest
reports that test as not run for want of the display instead of running it to a
failure that does not name the display; no other test requires it, so those run
without a display too.
Which tests open windows is read from the programs they run, not from a list: the
Windows programs named on a test's command line (a word of it, or a part of a word
between | or after =, as the -D values of run_case.cmake and of the other scripts
give them). A program opens windows when it calls user32 beyond what the machine
itself calls: the machine's own calls, its DLL's imports from user32, find the
host's windows, repaint one and show the About box, which stays on the screen until
something closes it; every other call of user32 makes windows, runs their messages,
or finds and closes those that a call opened.

usage: tools/build/tests/display_wiring.py CTEST BUILD_DIR DLL
  CTEST      CTest, the ctest program
  BUILD_DIR  the Windows build's folder
  DLL        the machine's DLL as built"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
from tool_main import BadInput, input_file, operands, report, run  # noqa: E402

try:
    import pefile
except ImportError:
    sys.exit("display_wiring.py: the Python module pefile is missing: install python3-pefile (make runs tools/build/setup.sh)")


def listed_tests(ctest, build_dir):
    """Each test's command and its properties, by name, in CTest's own reading."""
    done = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"display_wiring: {ctest} --show-only=json-v1 in {build_dir} failed: {done.stderr}")
    tests = {}
    for test in json.loads(done.stdout)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        tests[test["name"]] = (test.get("command", []), properties)
    return tests


def is_windows_program(path):
    if not os.path.isfile(path):
        return False
    with open(path, "rb") as f:
        return f.read(2) == b"MZ"


def named_programs(command):
    """The Windows programs (and libraries) that the command names, in its order."""
    found = []
    for word in command:
        for part in word.split("|"):
            if part.startswith("-D") and "=" in part:
                part = part.split("=", 1)[1]
            if part not in found and is_windows_program(part):
                found.append(part)
    return found


def user32_calls(path):
    """The functions that the file imports from user32, by name."""
    try:
        pe = pefile.PE(path, fast_load=True)
        pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    except pefile.PEFormatError as error:
        raise BadInput(f"{path} is not a Windows program that can be read: {error}")
    calls = set()
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        if entry.dll.decode("ascii", "replace").lower() == "user32.dll":
            calls.update(i.name.decode("ascii", "replace") for i in entry.imports if i.name)
    return calls


def window_calls(command, machine_calls, cache):
    """Each program of the command that opens windows, with its calls of user32 beyond the machine's."""
    opening = {}
    for program in named_programs(command):
        if program not in cache:
            cache[program] = user32_calls(program) - machine_calls
        if cache[program]:
            opening[program] = cache[program]
    return opening


def shown(opening):
    program, calls = next(iter(opening.items()))
    listed = ", ".join(sorted(calls)[:3]) + (", ..." if len(calls) > 3 else "")
    return f"{os.path.basename(program)} calls {listed}"


def main(argv):
    ctest, build_dir, dll = operands(argv, "CTest", "the Windows build's folder", "the machine's DLL")
    dll = input_file(dll, "the machine's DLL")
    machine_calls = user32_calls(dll)
    tests = listed_tests(ctest, build_dir)
    print(f"{len(tests)} tests listed in {build_dir}; the machine calls {len(machine_calls)} functions of user32")
    faults = []
    display = tests.get("display")
    if display is None:
        faults.append("no test named display")
    else:
        properties = display[1]
        if properties.get("FIXTURES_SETUP") != ["display"]:
            faults.append(f"display: expected FIXTURES_SETUP [display], seen {properties.get('FIXTURES_SETUP')}")
        for waits in ("DEPENDS", "FIXTURES_REQUIRED"):
            if properties.get(waits):
                faults.append(f"display must run first, but it has {waits} {properties[waits]}")
    cache = {}
    windowed = []
    for name, (command, properties) in tests.items():
        if name == "display":
            continue
        opening = window_calls(command, machine_calls, cache)
        requires = "display" in properties.get("FIXTURES_REQUIRED", [])
        if opening:
            windowed.append(name)
            if not requires:
                faults.append(f"{name} opens windows ({shown(opening)}), but does not require the display fixture")
        elif requires:
            faults.append(f"{name} opens no window, but requires the display fixture: it would not run without one")
        elif "display" not in properties.get("DEPENDS", []):
            faults.append(f"{name} neither requires nor waits for display, so it may run before it")
    if not windowed:
        faults.append("no test runs a program that opens windows: the check found none to hold")
    print(f"tests that open windows: {', '.join(windowed) if windowed else 'none'}")
    return report(faults, "display wiring", f"{len(windowed)} tests that open windows")


if __name__ == "__main__":
    run(main, "tools/build/tests/display_wiring.py", __doc__)
