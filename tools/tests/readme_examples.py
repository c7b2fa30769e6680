#!/usr/bin/python3
"""Runs the command examples of a README as they are written and checks that each
prints what the README shows under it.

usage: tools/tests/readme_examples.py [README.md]
An example is a fenced block whose lines starting with "$ " are commands; the lines
up to the next command or the end of the block are what the command prints, its
standard output and error together. Each command runs with sh from the folder of
the README; an example that ends in "(exit N)" must give that exit status, the
others 0. Exit status 0 when every example holds, 1 when one does not, 2 for bad
input (no README, a folder or a binary file, no example in it)."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from tool_main import BadInput, input_file, run  # noqa: E402

FENCE = re.compile(r"^```")
EXIT = re.compile(r"^\(exit (\d+)\)$")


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


def main(argv):
    args = argv[1:]
    for arg in args:
        if arg.startswith("-"):
            raise BadInput(f"unknown option {arg}")
    if len(args) > 1:
        raise BadInput(f"give one README, not {len(args)}")
    readme = input_file(args[0] if args else "README.md", "a README")
    try:
        with open(readme, encoding="utf-8") as f:
            text = f.read()
    except OSError as error:
        raise BadInput(f"{readme}: cannot read it: {error.strerror}") from None
    except UnicodeDecodeError as error:
        raise BadInput(f"{readme} is not a README: byte {error.object[error.start]:#04x} at offset {error.start} "
                       "is not text (UTF-8)") from None
    found = examples(text)
    if not found:
        raise BadInput(f"{readme} holds no example (a fenced line starting with \"$ \")")

    folder = os.path.dirname(os.path.abspath(readme))
    faults = 0
    for number, command, expected, status in found:
        done = subprocess.run(["sh", "-c", command], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, errors="replace")
        seen = done.stdout.splitlines()
        if seen == expected and done.returncode == status:
            print(f"held: {readme}:{number}: $ {command}")
            continue
        faults += 1
        print(f"FAILED: {readme}:{number}: $ {command}")
        if done.returncode != status:
            print(f"  exit status {done.returncode}, the README gives {status}")
        if seen != expected:
            print("  the README shows:")
            print("".join(f"    {line}\n" for line in expected), end="")
            print("  the command printed:")
            print("".join(f"    {line}\n" for line in seen), end="")
    print(f"README examples: {'FAILED' if faults else 'PASSED'}, {len(found)} examples, {faults} failed")
    return 1 if faults else 0


if __name__ == "__main__":
    run(main, "tools/tests/readme_examples.py", __doc__)
