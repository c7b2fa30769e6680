#!/usr/bin/python3
"""Runs the command examples of a README as they are written and checks that each
prints what the README shows under it.

usage: tools/tests/readme_examples.py [--seconds N] [README.md]
  --seconds N  the time each command has (default 60)
An example is a fenced block whose lines starting with "$ " are commands; the lines
up to the next command or the end of the block are what the command prints, its
standard output and error together. Each command runs with sh from the folder of
the README; an example that ends in "(exit N)" must give that exit status, the
others 0. Each command has 60 seconds (--seconds) and may print 1 MiB: past either
it is stopped, with everything it started, and fails, named with its line.
Exit status 0 when every example holds; 1 when one does not, or for a README it
cannot take (no such file, a folder, a binary file, one larger than 16 MiB, no
example in it); 2 for a wrong call."""

import os
import re
import selectors
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import bounded_file  # noqa: E402
from tool_main import BadInput, UsageError, run  # noqa: E402

FENCE = re.compile(r"^```")
EXIT = re.compile(r"^\(exit (\d+)\)$")
# What one example may take: no example of this README comes near either.
EXAMPLE_SECONDS = 60
EXAMPLE_OUTPUT = bounded_file.MiB
EXAMPLE_AFTERMATH = 2
SHOWN_LINES = 60
SHOWN_WIDTH = 300


def examples(text):
    """(line number, command, expected lines, exit status) for each "$ " command inside
    a fence; the fence's end ends its last example."""
    result = []
    inside = False
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
            current = None
            continue
        if not inside:
            continue
        if line.startswith("$ "):
            current = (number, line[2:], [], [0])
            result.append(current)
        elif current is not None:
            exit_status = EXIT.match(line)
            if exit_status:
                current[3][0] = int(exit_status.group(1))
            else:
                current[2].append(line)
    return [(number, command, expected, status[0]) for number, command, expected, status in result]


def shown(lines):
    """Lines for a failure's report, indented: at most SHOWN_LINES of them, each cut
    at SHOWN_WIDTH characters, so that a command that printed a flood shows its start."""
    text = "".join(f"    {line[:SHOWN_WIDTH]}{' ...' if len(line) > SHOWN_WIDTH else ''}\n"
                   for line in lines[:SHOWN_LINES])
    if len(lines) > SHOWN_LINES:
        text += f"    ... and {len(lines) - SHOWN_LINES} more lines\n"
    return text


def run_example(command, folder, seconds):
    """Runs the command in a session of its own, so that everything it starts can be
    stopped with it: (exit status, its output, None), or (None, its output so far,
    why it was stopped). What it left running after it ended is stopped too, once
    it has had EXAMPLE_AFTERMATH seconds to close its output."""
    process = subprocess.Popen(["sh", "-c", command], cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, start_new_session=True)
    deadline = time.monotonic() + seconds
    output = bytearray()
    stopped = None
    try:
        with selectors.DefaultSelector() as selector:
            selector.register(process.stdout, selectors.EVENT_READ)
            while True:
                if process.poll() is not None:
                    deadline = min(deadline, time.monotonic() + EXAMPLE_AFTERMATH)
                left = deadline - time.monotonic()
                if left <= 0:
                    if process.poll() is None:
                        stopped = f"it ran out of time: stopped after {seconds} s, the limit of each example"
                    break
                if not selector.select(timeout=min(left, 0.5)):
                    continue
                chunk = os.read(process.stdout.fileno(), 65536)
                if not chunk:
                    break
                output += chunk
                if len(output) > EXAMPLE_OUTPUT:
                    stopped = (f"it printed more than {bounded_file.in_words(EXAMPLE_OUTPUT)}, the limit of each "
                               "example: stopped")
                    break
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        process.stdout.close()
        status = process.wait()
    text = bytes(output[:EXAMPLE_OUTPUT]).decode("utf-8", "replace")
    return (None if stopped else status), text, stopped


def main(argv):
    args = argv[1:]
    seconds = EXAMPLE_SECONDS
    if args[:1] == ["--seconds"]:
        if len(args) < 2 or not args[1].isdigit() or not args[1].isascii() or not 0 < int(args[1]) <= 86400:
            raise UsageError("--seconds needs a whole number of seconds from 1 to 86400 after it")
        seconds = int(args[1])
        args = args[2:]
    for arg in args:
        if arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
    if len(args) > 1:
        raise UsageError(f"give one README, not {len(args)}")
    readme = args[0] if args else "README.md"
    text = bounded_file.read_text(readme, bounded_file.README)
    found = examples(text)
    if not found:
        raise BadInput(f"{readme} holds no example (a fenced line starting with \"$ \")")

    folder = os.path.dirname(os.path.abspath(readme))
    faults = 0
    for number, command, expected, status in found:
        returncode, printed, stopped = run_example(command, folder, seconds)
        seen = printed.splitlines()
        if stopped is None and seen == expected and returncode == status:
            print(f"held: {readme}:{number}: $ {command}", flush=True)
            continue
        faults += 1
        print(f"FAILED: {readme}:{number}: $ {command}")
        if stopped is not None:
            print(f"  {stopped}")
        elif returncode != status:
            print(f"  exit status {returncode}, the README gives {status}")
        if seen != expected:
            print("  the README shows:")
            print(shown(expected), end="")
            print("  the command printed:")
            print(shown(seen), end="")
    print(f"README examples: {'FAILED' if faults else 'PASSED'}, {len(found)} examples, {faults} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    run(main, "tools/tests/readme_examples.py", __doc__)
