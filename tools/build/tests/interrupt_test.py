#!/usr/bin/python3
"""An interrupt is no failure, and it stops what runs: make check interrupted by
Ctrl-C, or by an interrupt of its make process alone (which make passes on to no
step), stops the step that runs at once, runs none after it and says so, status
130; run-step.sh and run-fuzz.sh say "interrupted" where they would say FAILED, and
run-fuzz.sh starts no other campaign. And a step that FUZZ_SECONDS=0 leaves out is
"not run" in the summary, not "passed". The steps here are stand-ins: a make that
only sleeps and a fuzzer that ends as libFuzzer does on Ctrl-C.

usage: tools/build/tests/interrupt_test.py SOURCE_DIR
  SOURCE_DIR  the top of the tree"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import operands, report, run  # noqa: E402

# A make for check-all.sh: each step prints when it starts, and when it ends;
# the step named in SLOW_STEP takes 30 seconds.
FAKE_MAKE = """#!/bin/sh
echo "stand-in step $2 starts"
[ "$2" = "${SLOW_STEP:-}" ] && sleep 30
echo "stand-in step $2 ends"
"""
# A fuzzer as libFuzzer ends on Ctrl-C: it takes the interrupt and exits with 72.
FAKE_FUZZER = """#!/bin/sh
trap 'echo "==1== libFuzzer: run interrupted; exiting"; exit 72' INT
echo "#1 INITED"
sleep 30 &
wait $!
"""


def start(command, cwd, env=None):
    """The command, started with interrupts at their default (as from a terminal, not
    from a script's background), in a process group of its own, as a terminal's job."""
    return subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            start_new_session=True,
                            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))


def finish(process, case, faults):
    """The output of a process started in a group of its own, once it has ended; one
    that still runs 20 s after the interrupt is a fault, and is stopped."""
    try:
        out, _ = process.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        out, _ = process.communicate()
        faults.append(f"{case}: still running 20 s after the interrupt")
    return out


def script(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, 0o755)


def main(argv):
    source, = operands(argv, "the top of the tree")
    work = tempfile.mkdtemp(prefix="interrupt-test.")
    faults = []
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MAKELEVEL", "MFLAGS")}
    try:
        fake_make = os.path.join(work, "make")
        script(fake_make, FAKE_MAKE)
        listed = bounded_file.read_text(os.path.join(source, "tools", "build", "check-steps.txt"), bounded_file.SOURCE_FILE)
        steps = [line.split("|")[0] for line in listed.splitlines() if line.strip() and not line.startswith("#")]
        slow = steps[1]

        for case, to_all in (("an interrupt of make alone", False), ("Ctrl-C, to every process", True)):
            process = start(["make", "--no-print-directory", "-C", source, "check", f"MAKE={fake_make}",
                             "FUZZ_SECONDS=5"], work, dict(env, SLOW_STEP=slow))
            time.sleep(3)  # the first step has ended, the second sleeps
            sent = time.monotonic()
            if to_all:
                os.killpg(process.pid, signal.SIGINT)
            else:
                os.kill(process.pid, signal.SIGINT)
            out = finish(process, case, faults)
            took = time.monotonic() - sent
            lines = out.splitlines()
            expected = [f"stand-in step {steps[0]} ends", f"stand-in step {slow} starts",
                        f"make check: interrupted during make {slow}; the steps after it were not run"]
            for line in expected:
                if line not in lines:
                    faults.append(f"{case}: no line {line!r} in {out!r}")
            if f"stand-in step {slow} ends" in lines or any(f"stand-in step {step} starts" in lines for step in steps[2:]):
                faults.append(f"{case}: a step went on or another started after the interrupt: {out!r}")
            rows = {line.split()[0]: line.split()[1] for line in lines if line.startswith("  check-")}
            if rows.get(slow) != "interrupted" or any(rows.get(step) != "not" for step in steps[2:]):
                faults.append(f"{case}: the summary should say {slow} interrupted and the rest not run: {rows}")
            if took > 10:
                faults.append(f"{case}: make check took {took:.0f} s to stop")
            if process.returncode == 0:
                faults.append(f"{case}: make check ended with status 0")

        done = subprocess.run(["make", "--no-print-directory", "-C", source, "check", f"MAKE={fake_make}",
                               "FUZZ_SECONDS=0"], cwd=work, env=env, capture_output=True, text=True)
        rows = {line.split()[0]: " ".join(line.split()[1:3]) for line in done.stdout.splitlines()
                if line.startswith("  check-")}
        fuzz_steps = [step for step in steps if step.startswith("check-fuzz-")]
        if done.returncode != 0 or any(rows.get(step) != "not run" for step in fuzz_steps) or \
                f"{len(steps) - len(fuzz_steps)} passed, 0 failed, {len(fuzz_steps)} skipped" not in \
                done.stdout.splitlines():
            faults.append(f"FUZZ_SECONDS=0: expected the fuzz steps not run, status 0; status {done.returncode}, "
                          f"{done.stdout!r}")

        log = os.path.join(work, "logs", "step.log")
        process = start([os.path.join(source, "tools", "build", "run-step.sh"), log, "a step", "sleep", "30"], work)
        time.sleep(1)
        os.killpg(process.pid, signal.SIGINT)
        out = finish(process, "run-step.sh interrupted", faults)
        if process.returncode != 130 or not out.startswith(f"a step ... interrupted after ") or \
                not out.endswith(f"s (its output so far is in {log})\n"):
            faults.append(f"run-step.sh interrupted: status {process.returncode}, {out!r}")

        build = os.path.join(work, "build")
        os.makedirs(os.path.join(build, "fuzz"))
        for target in ("first_fuzz", "second_fuzz"):
            script(os.path.join(build, "fuzz", target), FAKE_FUZZER)
        process = start([os.path.join(source, "tools", "build", "run-fuzz.sh"), build, "5"], work,
                        dict(env, FUZZ_TARGETS="first_fuzz second_fuzz"))
        time.sleep(1)
        os.killpg(process.pid, signal.SIGINT)
        out = finish(process, "run-fuzz.sh interrupted", faults)
        if process.returncode != 130 or not out.startswith("fuzzing first_fuzz for 5 s ... interrupted after 1 runs in ") \
                or "second_fuzz" in out or "FAILED" in out:
            faults.append(f"run-fuzz.sh interrupted: status {process.returncode}, {out!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return report(faults, "interrupts")


if __name__ == "__main__":
    run(main, "tools/build/tests/interrupt_test.py", __doc__)
