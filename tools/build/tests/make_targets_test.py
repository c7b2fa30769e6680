#!/usr/bin/python3
"""The Makefile's targets as make itself reads them (its database, make -p, with no
recipe run): every target of a rule is .PHONY, since none of them is a file that
make could find up to date, and everything .PHONY names has a rule; every step
that tools/build/check-steps.txt lists for make check is a target of a rule.

usage: tools/build/tests/make_targets_test.py SOURCE_DIR
  SOURCE_DIR  the top of the tree"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import operands, report, run  # noqa: E402


def database(source):
    """make's database of the Makefile: -q runs no recipe, -r and -R leave out make's own rules."""
    done = subprocess.run(["make", "-pRrq", "-C", source, "-f", "Makefile", "help"],
                          capture_output=True, text=True)
    if "# Files" not in done.stdout:
        raise SystemExit(f"make_targets_test: make printed no database: {done.stderr.strip()}")
    return done.stdout[done.stdout.index("# Files"):]


def targets(files):
    """(target, phony, has a rule) for every target of the Makefile: a rule gives it
    prerequisites or a recipe."""
    found = []
    for block in files.split("\n\n"):
        lines = block.strip().split("\n")
        head = next((line for line in lines if not line.startswith("#")), None)
        if head is None or "Not a target" in block:
            continue
        match = re.match(r"^([^\s:#=][^:=]*?):(?!=)", head)
        if match is None or match.group(1).startswith("."):
            continue
        has_rule = head[match.end():].strip() != "" or "recipe to execute" in block
        found.append((match.group(1), "Phony target" in block, has_rule))
    return found


def main(argv):
    source, = operands(argv, "the top of the tree")
    print(f"make_targets: {source}/Makefile against {source}/tools/build/check-steps.txt")
    found = targets(database(source))
    faults = [f"target {name} is not .PHONY" for name, phony, _ in found if not phony]
    faults += [f".PHONY names {name}, which has no rule" for name, phony, rule in found if phony and not rule]
    if not found:
        faults.append("make's database names no target: the test reads nothing")
    names = {name for name, _, rule in found if rule}
    listed = bounded_file.read_text(os.path.join(source, "tools", "build", "check-steps.txt"), bounded_file.SOURCE_FILE)
    steps = [line.split("|")[0] for line in listed.splitlines() if line and not line.startswith("#")]
    if not steps:
        faults.append("tools/build/check-steps.txt lists no step")
    faults += [f"the step {step} of tools/build/check-steps.txt has no rule in the Makefile" for step in steps
               if step not in names]
    return report(faults, "make targets", f"{len(found)} targets", f"{len(steps)} steps")


if __name__ == "__main__":
    run(main, "tools/build/tests/make_targets_test.py", __doc__)
