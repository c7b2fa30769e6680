#!/usr/bin/python3
"""Checks that the release does not depend on where or when it is built: makes two
clones in two folders of different names and depths, puts the working tree (the
files git tracks or would track, changed or not) into each, builds the release in
each, one after the other, and compares the DLL, its .debug file, the zip and
SHA256SUMS byte for byte.

Usage: tools/check_reproducible.py [--keep]; exit status 1 when a file differs.
--keep leaves the two trees in place for a look at the difference."""

import os
import shutil
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Two places unlike in every way a path can leak into a build: length, depth, a blank.
TREES = ("a/x", "another folder/of the same/sources")
PACKAGE = "build/windows/package"
JOBS = "8"


def tracked_files():
    listed = subprocess.run(["git", "-C", SOURCE_DIR, "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], check=True, capture_output=True).stdout
    return [name for name in listed.decode().split("\0") if name and os.path.isfile(os.path.join(SOURCE_DIR, name))]


def copy_tree(files, tree):
    # A clone without a checkout gives the tree the history that the release's time comes from.
    subprocess.run(["git", "clone", "-q", "--no-checkout", SOURCE_DIR, tree], check=True)
    for name in files:
        target = os.path.join(tree, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(os.path.join(SOURCE_DIR, name), target)


def build(tree):
    for command in (["cmake", "--preset", "windows"], ["cmake", "--build", "--preset", "dist", "-j", JOBS]):
        done = subprocess.run(command, cwd=tree, capture_output=True, text=True)
        if done.returncode != 0:
            sys.stdout.write(done.stdout + done.stderr)
            raise SystemExit(f"check_reproducible: {' '.join(command)} failed in {tree}")


def first_difference(a, b):
    for offset, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return offset
    return min(len(a), len(b))


def main(argv):
    keep = "--keep" in argv[1:]
    work = tempfile.mkdtemp(prefix="velkor-reproducible.")
    try:
        files = tracked_files()
        trees = [os.path.join(work, tree) for tree in TREES]
        for tree in trees:
            copy_tree(files, tree)
            build(tree)
        first, second = (os.path.join(tree, PACKAGE) for tree in trees)
        names = sorted(os.listdir(first))
        if names != sorted(os.listdir(second)):
            print(f"FAILED: the two builds made different files: {names} and {sorted(os.listdir(second))}")
            return 1
        faults = 0
        for name in names:
            with open(os.path.join(first, name), "rb") as f:
                a = f.read()
            with open(os.path.join(second, name), "rb") as f:
                b = f.read()
            if a == b:
                print(f"same: {name} ({len(a)} bytes)")
            else:
                faults += 1
                print(f"FAILED: {name} differs between the two builds: {len(a)} and {len(b)} bytes, "
                      f"first at byte {first_difference(a, b):#x}")
        if faults and not keep:
            print("run tools/check_reproducible.py --keep to keep both builds for a look")
        print("reproducible build: " + ("FAILED" if faults else "PASSED") +
              f", {len(names)} files compared from {trees[0]} and {trees[1]}")
        return 1 if faults else 0
    finally:
        if keep:
            print(f"the two builds are kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
