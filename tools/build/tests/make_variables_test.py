#!/usr/bin/python3
"""The variables that a user sets for make, checked when make reads the Makefile,
before any step runs: each wrong value is named with its variable (all of them at
once), and make stops with status 2 having run nothing, whether the variable comes
from the environment or the command line. FUZZ_SECONDS for make check, BENCH_CORE,
WINEPREFIX for the targets that run Wine, DEMO_BUILD, DEMO_DLL and DEMO_OUT for make
demo; a right value passes.

usage: tools/build/tests/make_variables_test.py SOURCE_DIR
  SOURCE_DIR  the top of the tree"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
from tool_main import operands, report, run  # noqa: E402

STOP = "*** nothing was run: set the variables above right, or unset them for their defaults.  Stop."
FUZZ = "give the seconds of each fuzz campaign as a whole number from 0 to 1000000, such as 60 (0 fuzzes nothing)"


def main(argv):
    source, = operands(argv, "the top of the tree")
    work = tempfile.mkdtemp(prefix="make-variables-test.")
    faults = []
    cores = len(os.sched_getaffinity(0))  # what nproc counts
    try:
        notes = os.path.join(work, "notes.txt")
        with open(notes, "w", encoding="utf-8") as f:
            f.write("a file of the user's\n")
        cases = (
            ("FUZZ_SECONDS not a number", "check", {"FUZZ_SECONDS": "abc"}, [f"make: FUZZ_SECONDS is 'abc': {FUZZ}"]),
            ("FUZZ_SECONDS empty", "check", {"FUZZ_SECONDS": ""}, [f"make: FUZZ_SECONDS is '': {FUZZ}"]),
            ("FUZZ_SECONDS two numbers", "check", {"FUZZ_SECONDS": "5 6"}, [f"make: FUZZ_SECONDS is '5 6': {FUZZ}"]),
            ("FUZZ_SECONDS negative", "check-fuzz", {"FUZZ_SECONDS": "-1"}, [f"make: FUZZ_SECONDS is '-1': {FUZZ}"]),
            ("FUZZ_SECONDS too large", "check", {"FUZZ_SECONDS": "99999999999"},
             [f"make: FUZZ_SECONDS is '99999999999': {FUZZ}"]),
            ("BENCH_CORE past the last core", "bench", {"BENCH_CORE": str(cores)},
             [f"make: BENCH_CORE is '{cores}': give the core for the benchmarks as a whole number from 0 to "
              f"{cores - 1}, one of this computer's {cores} cores"]),
            ("two at once", "check", {"FUZZ_SECONDS": "x", "BENCH_CORE": "y"},
             [f"make: FUZZ_SECONDS is 'x': {FUZZ}", "make: BENCH_CORE is 'y': give the core for the benchmarks as "
              f"a whole number from 0 to {cores - 1}, one of this computer's {cores} cores"]),
            ("WINEPREFIX a file", "check-windows", {"WINEPREFIX": notes},
             [f"make: wine-run: WINEPREFIX {notes} is a file, not a folder: Wine's prefix is a folder "
              "(tools/build/wine-run --help shows the usage)"]),
            ("DEMO_OUT a folder of the user's", "demo", {"DEMO_OUT": work},
             [f"make: demo: DEMO_OUT {work} holds files and is not a folder that the demo made: it writes nothing "
              "there; name a new or empty folder"]),
            ("DEMO_DLL a device", "demo", {"DEMO_DLL": "/dev/zero"},
             ["make: demo: DEMO_DLL /dev/zero is not a file: give the machine's DLL"]),
            ("DEMO_BUILD no folder", "demo", {"DEMO_BUILD": os.path.join(work, "nosuch")},
             [f"make: demo: DEMO_BUILD {work}/nosuch: no such folder; name a configured Windows build folder "
              "(cmake --preset windows configures build/windows)"]),
        )
        for case, goal, variables, expected in cases:
            for where in ("environment", "command line"):
                env = dict(os.environ)
                env.pop("MAKEFLAGS", None)
                env.pop("MAKELEVEL", None)
                command = ["make", "--no-print-directory", "-C", source, goal]
                if where == "environment":
                    env.update(variables)
                else:
                    command += [f"{name}={value}" for name, value in variables.items()]
                done = subprocess.run(command, env=env, capture_output=True, text=True)
                if done.returncode != 2 or done.stdout.splitlines() != expected or STOP not in done.stderr:
                    faults.append(f"{case}, from the {where}: expected status 2, {expected} and nothing run; "
                                  f"status {done.returncode}, stdout {done.stdout!r}, stderr {done.stderr!r}")
        env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MAKELEVEL")}
        done = subprocess.run(["make", "--no-print-directory", "-C", source, "help", "FUZZ_SECONDS=0",
                               f"BENCH_CORE={cores - 1}"], env=env, capture_output=True, text=True)
        if done.returncode != 0 or not done.stdout.startswith("make ") or done.stderr:
            faults.append(f"right values: make help gave status {done.returncode}, stderr {done.stderr!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return report(faults, "make variables", f"{len(cases)} cases")


if __name__ == "__main__":
    run(main, "tools/build/tests/make_variables_test.py", __doc__)
