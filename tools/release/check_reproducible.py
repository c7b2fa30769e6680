#!/usr/bin/python3
"""Checks that the release does not depend on where or when it is built: makes two
clones in two folders of different names and depths, puts the working tree (the
files git tracks or would track, changed or not) into each, builds the release in
each, one after the other, and compares the DLL, its .debug file, the zip and
SHA256SUMS byte for byte.

usage: tools/release/check_reproducible.py [--keep]
  --keep   leave the two trees in place for a look at the difference
Exit status 0 when the two builds are the same; 1 when a file differs, a build
fails or a file of the tree cannot be copied (one larger than 64 MiB is no source);
2 for a wrong call. Each step prints a line when it starts and when it ends, and a
long build says every 15 seconds that it is still going."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import BadInput, UsageError, run  # noqa: E402

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Two places unlike in every way a path can leak into a build: length, depth, a blank.
TREES = ("a/x", "another folder/of the same/sources")
PACKAGE = "build/windows/package"
JOBS = "8"
# The most of a failed build's output that is shown.
LOG_SHOWN = 1024 * 1024


def tracked_files():
    listed = subprocess.run(["git", "-C", SOURCE_DIR, "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], check=True, capture_output=True).stdout
    return [name for name in os.fsdecode(listed).split("\0") if name and os.path.isfile(os.path.join(SOURCE_DIR, name))]


def copy_tree(files, tree):
    # A clone without a checkout gives the tree the history that the release's time comes from.
    subprocess.run(["git", "clone", "-q", "--no-checkout", SOURCE_DIR, tree], check=True)
    for name in files:
        target = os.path.join(tree, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        source = os.path.join(SOURCE_DIR, name)
        bounded_file.copy(source, bounded_file.SOURCE_FILE, target)
        shutil.copymode(source, target)


class Failed(Exception):
    pass


def run_quietly(command, cwd, what):
    """Runs the command with its output kept back, saying every 15 seconds that it
    still runs; shows the output only when it fails."""
    start = time.monotonic()
    with tempfile.TemporaryFile() as log:
        process = subprocess.Popen(command, cwd=cwd, stdout=log, stderr=subprocess.STDOUT)
        while True:
            try:
                status = process.wait(timeout=15)
                break
            except subprocess.TimeoutExpired:
                print(f"  {what}: still running, {time.monotonic() - start:.0f} s", flush=True)
        if status != 0:
            # The end of the output, where a build says what failed, and no more.
            size = log.seek(0, os.SEEK_END)
            log.seek(max(0, size - LOG_SHOWN))
            sys.stdout.flush()
            sys.stdout.buffer.write(log.read(LOG_SHOWN))
            sys.stdout.flush()
            raise Failed(f"{' '.join(command)} failed in {cwd}")
    return time.monotonic() - start


def build(tree, number):
    what = f"build {number} of 2"
    print(f"{what}: configuring and building the release in {tree}", flush=True)
    seconds = run_quietly(["cmake", "--preset", "windows"], tree, what)
    seconds += run_quietly(["cmake", "--build", "--preset", "dist", "-j", JOBS], tree, what)
    print(f"{what}: done in {seconds:.0f} s", flush=True)


def first_difference(a, b):
    for offset, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return offset
    return min(len(a), len(b))


def main(argv):
    args = argv[1:]
    for arg in args:
        if arg != "--keep":
            raise UsageError(f"unknown option {arg}" if arg.startswith("-") else f"it takes no argument, not {arg}")
    keep = "--keep" in args
    work = tempfile.mkdtemp(prefix="velkor-reproducible.")
    try:
        files = tracked_files()
        trees = [os.path.join(work, tree) for tree in TREES]
        for number, tree in enumerate(trees, 1):
            copy_tree(files, tree)
            build(tree, number)
        first, second = (os.path.join(tree, PACKAGE) for tree in trees)
        names = sorted(os.listdir(first))
        if names != sorted(os.listdir(second)):
            print(f"FAILED: the two builds made different files: {names} and {sorted(os.listdir(second))}")
            return 1
        faults = 0
        for name in names:
            a = bounded_file.read(os.path.join(first, name), bounded_file.RELEASE_FILE)
            b = bounded_file.read(os.path.join(second, name), bounded_file.RELEASE_FILE)
            if a == b:
                print(f"same: {name} ({len(a)} bytes)")
            else:
                faults += 1
                print(f"FAILED: {name} differs between the two builds: {len(a)} and {len(b)} bytes, "
                      f"first at byte {first_difference(a, b):#x}")
        if faults and not keep:
            print("run tools/release/check_reproducible.py --keep to keep both builds for a look")
        print("reproducible build: " + ("FAILED" if faults else "PASSED") +
              f", {len(names)} files compared from {trees[0]} and {trees[1]}")
        return 1 if faults else 0
    except (Failed, OSError, subprocess.CalledProcessError, BadInput) as error:
        print(f"check_reproducible.py: {error}", file=sys.stderr)
        return 1
    finally:
        if keep:
            print(f"the two builds are kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    run(main, "tools/release/check_reproducible.py", __doc__)
