#!/usr/bin/python3
"""Two or more builds of against_plain_list side by side. On a shared computer a
figure moves between runs by more than a small change to the pending list does, so
builds are compared only in one sitting: each build's against_plain_list runs in
turn, ROUNDS rounds at a time, K times over (the order of the builds reversed every
other time), and each case keeps the fastest time any of its runs gave. Prints a
Markdown table of the machine's time per listed machine, with the plain list's
ratio in brackets, then the 16384 / 1024 ratio of each order.

usage: bench/compare_builds.py [--times=K] [--rounds=ROUNDS] [--core=C] BINARY...
  --times=K        how many times each build runs, 1 to 1000 (default 4)
  --rounds=ROUNDS  the rounds of each run, 1 to 1000 (default 12)
  --core=C         the core that every run is pinned to (default 13)
  BINARY           a build's against_plain_list; keep one for later with, for
                   example, cp build/bench/bench/against_plain_list /tmp/before
Exit status 0 with the tables, 1 for a build that is no program or that fails, 2
for a wrong call."""

import collections
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "lib"))
from tool_main import BadInput, UsageError, input_file, run  # noqa: E402

UNITS = {"ns": 1.0, "µs": 1e3, "ms": 1e6, "s": 1e9}
ROW = re.compile(r"\| (load|restore) \| ([a-z ]+) \| (\d+) \| ([\d.]+) (ns|µs|ms|s) \| ([\d.]+) (ns|µs|ms|s)")
ORDERS = ["stored", "reverse", "shuffled", "one missing", "one unmatched"]


# The options, each with its default and the range it may take: a run takes
# seconds, so a thousand times or rounds are hours.
OPTIONS = {"--times": (4, 1, 1000), "--rounds": (12, 1, 1000), "--core": (13, 0, 4095)}


def main(argv):
    given = {option: default for option, (default, _, _) in OPTIONS.items()}
    binaries = []
    for arg in argv[1:]:
        option, equals, value = arg.partition("=")
        if option in OPTIONS:
            _, lowest, highest = OPTIONS[option]
            if not equals:
                raise UsageError(f"{option} needs its value after =, as {option}={given[option]}")
            if not (value.isascii() and value.isdigit() and lowest <= int(value) <= highest):
                raise UsageError(f"{option} needs a whole number from {lowest} to {highest}, not {value!r}")
            given[option] = int(value)
        elif arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
        else:
            binaries.append(arg)
    if not binaries:
        raise UsageError("give at least one build's against_plain_list")
    for binary in binaries:
        input_file(binary, "a build's against_plain_list")
        if not os.access(binary, os.X_OK):
            raise BadInput(f"{binary} is not a program that can be run")
    times, rounds, core = given["--times"], given["--rounds"], given["--core"]

    fastest = collections.defaultdict(dict)  # (work, order, n) -> {binary or "plain": ns}
    for time in range(times):
        for binary in binaries if time % 2 == 0 else binaries[::-1]:
            done = subprocess.run(["taskset", "-c", str(core), binary, f"--rounds={rounds}"],
                                  capture_output=True, text=True)
            if done.returncode != 0:
                last = (done.stderr.strip().splitlines() or ["nothing on its error stream"])[-1]
                raise BadInput(f"{binary} --rounds={rounds} on core {core} ended with status {done.returncode}: {last}")
            rows = [row for row in map(ROW.match, done.stdout.splitlines()) if row]
            cases = {(row[1], row[2], int(row[3])) for row in rows}
            missing = [f"{order} {n}" for order in ORDERS for n in (1024, 16384) if ("restore", order, n) not in cases]
            if missing:
                raise BadInput(f"{binary} is not against_plain_list: its table has no restore of {missing[0]}")
            for row in rows:
                case = (row[1], row[2], int(row[3]))
                machine = float(row[4]) * UNITS[row[5]]
                plain = float(row[6]) * UNITS[row[7]]
                kept = fastest[case]
                kept[binary] = min(kept.get(binary, machine), machine)
                kept["plain"] = min(kept.get("plain", plain), plain)

    names = [os.path.basename(b) for b in binaries]
    if len(set(names)) < len(names):
        names = binaries  # the same file name in two folders
    print(f"{times} runs of {rounds} rounds each, on core {core}: machine per listed machine (machine / plain list)")
    print()
    print("| Case | Order | N | " + " | ".join(names) + " |")
    print("|---|---|---|" + "---|" * len(binaries))
    for case in sorted(fastest, key=lambda c: (c[0], ORDERS.index(c[1]), c[2])):
        kept = fastest[case]
        cells = [f"{kept[b] / case[2]:.2f} ns ({kept[b] / kept['plain']:.2f})" for b in binaries]
        print(f"| {case[0]} | {case[1]} | {case[2]} | " + " | ".join(cells) + " |")
    print()
    print("| Restore, 16384 / 1024 | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(binaries))
    for order in ORDERS:
        large, small = fastest[("restore", order, 16384)], fastest[("restore", order, 1024)]
        print(f"| {order} | " + " | ".join(f"{large[b] / small[b]:.2f}" for b in binaries) + " |")


if __name__ == "__main__":
    run(main, "bench/compare_builds.py", __doc__)
