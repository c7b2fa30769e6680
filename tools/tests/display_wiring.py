#!/usr/bin/python3
"""The display test's place among the Windows build's tests, as CTest itself lists
them: the test display comes first, since every other test requires it or waits for
it; each test that opens windows requires it, so that without a display CTest
reports that test as not run for want of the display instead of running it to a
failure that does not name the display; no other test requires it, so those run
without a display too.
Usage: display_wiring.py CTEST BUILD_DIR"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from tool_main import report, run  # noqa: E402

# The tests whose programs open real windows under Wine, as the README lists them.
OPENS_WINDOWS = (
    "host_kit", "host_windows", "rebuzz_host",
    "demo_sample_session", "demo_old_host_session", "demo_versionless_host_session", "demo_bad_session",
    "demo_host_command_line",
)


def listed_tests(ctest, build_dir):
    """Each test's name and its properties, by name, in CTest's own reading."""
    done = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"display_wiring: {ctest} --show-only=json-v1 in {build_dir} failed: {done.stderr}")
    tests = {}
    for test in json.loads(done.stdout)["tests"]:
        tests[test["name"]] = {p["name"]: p["value"] for p in test.get("properties", [])}
    return tests


def main(argv):
    ctest, build_dir = argv[1], argv[2]
    tests = listed_tests(ctest, build_dir)
    print(f"{len(tests)} tests listed in {build_dir}")
    faults = []
    display = tests.get("display")
    if display is None:
        faults.append("no test named display")
    else:
        if display.get("FIXTURES_SETUP") != ["display"]:
            faults.append(f"display: expected FIXTURES_SETUP [display], seen {display.get('FIXTURES_SETUP')}")
        for waits in ("DEPENDS", "FIXTURES_REQUIRED"):
            if display.get(waits):
                faults.append(f"display must run first, but it has {waits} {display[waits]}")
    for name in OPENS_WINDOWS:
        if name not in tests:
            faults.append(f"{name}: no such test, but it is one that opens windows")
        elif "display" not in tests[name].get("FIXTURES_REQUIRED", []):
            faults.append(f"{name} opens windows, but does not require the display fixture")
    for name, properties in tests.items():
        if name == "display" or name in OPENS_WINDOWS:
            continue
        if "display" in properties.get("FIXTURES_REQUIRED", []):
            faults.append(f"{name} opens no window, but requires the display fixture: it would not run without one")
        elif "display" not in properties.get("DEPENDS", []):
            faults.append(f"{name} neither requires nor waits for display, so it may run before it")
    return report(faults, "display wiring")


if __name__ == "__main__":
    run(main, "display_wiring.py")
