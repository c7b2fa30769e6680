#!/usr/bin/python3
"""Two or more builds of against_plain_list side by side.

On a shared computer a figure moves between runs by more than a small change to the
pending list does, so builds are compared only in one sitting: each build's
against_plain_list runs in turn, ROUNDS rounds at a time, K times over (the order of
the builds reversed every other time), and each case keeps the fastest time any of
its runs gave. Prints a Markdown table of the machine's time per listed machine,
with the plain list's ratio in brackets, then the 16384 / 1024 ratio of each order.

    bench/compare_builds.py [--times=K] [--rounds=ROUNDS] [--core=C] BINARY...

K is 4, ROUNDS 12 and C 13 unless given. Keep a build for later with, for example,
cp build/bench/bench/against_plain_list /tmp/against_plain_list.before
"""
import collections
import os
import re
import subprocess
import sys

UNITS = {"ns": 1.0, "µs": 1e3, "ms": 1e6, "s": 1e9}
ROW = re.compile(r"\| (load|restore) \| ([a-z ]+) \| (\d+) \| ([\d.]+) (ns|µs|ms|s) \| ([\d.]+) (ns|µs|ms|s)")
ORDERS = ["stored", "reverse", "shuffled", "one missing", "one unmatched"]


def main(argv):
    times, rounds, core, binaries = 4, 12, 13, []
    for arg in argv:
        if arg.startswith("--times="):
            times = int(arg.split("=", 1)[1])
        elif arg.startswith("--rounds="):
            rounds = int(arg.split("=", 1)[1])
        elif arg.startswith("--core="):
            core = int(arg.split("=", 1)[1])
        elif arg.startswith("--"):
            sys.exit(__doc__)
        else:
            binaries.append(arg)
    if not binaries:
        sys.exit(__doc__)

    fastest = collections.defaultdict(dict)  # (work, order, n) -> {binary or "plain": ns}
    for time in range(times):
        for binary in binaries if time % 2 == 0 else binaries[::-1]:
            run = subprocess.run(["taskset", "-c", str(core), binary, f"--rounds={rounds}"],
                                 capture_output=True, text=True, check=True)
            for line in run.stdout.splitlines():
                row = ROW.match(line)
                if not row:
                    continue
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
    main(sys.argv[1:])
