#!/usr/bin/python3
"""Every Python program of the tree ends through tools/lib/tool_main.py, and the
table of its wrong calls in tools/tests/CMakeLists.txt lists each of them. A
program is a file with a Python #! line or a main block; the tree is every folder
of the top but build/, dist/ and .git. Each runs twice in an empty folder of its
own: with --help alone it prints its usage, naming itself by its path from the top
("usage: tools/release/check_dll.py ..."), with status 0; with --help and another
word it says so in one line that names that path, with status 2; neither call
writes anything, and nothing prints a traceback.

usage: tools/tests/entry_points_test.py SOURCE_DIR LISTED...
  SOURCE_DIR  the top of the tree
  LISTED      the programs that the table lists, each by its path from the top"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import UsageError, report, run  # noqa: E402

# Folders of the top that hold no program of the tree's own.
NOT_THE_TREE = {"build", "dist", ".git"}
SHEBANG = re.compile(rb"^#![^\n]*\bpython")
MAIN_BLOCK = re.compile(rb"^if __name__ == .__main__.:", re.MULTILINE)
# A call that only prints the usage or refuses takes well under a second.
CALL_SECONDS = 60


def programs(source):
    """The path from the top of every Python program of the tree, in order."""
    found = []
    for folder, folders, files in os.walk(source):
        if folder == source:
            folders[:] = [name for name in folders if name not in NOT_THE_TREE]
        folders[:] = sorted(name for name in folders if name != "__pycache__")
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            data = bounded_file.read(path, bounded_file.SOURCE_FILE)
            if SHEBANG.match(data) or (name.endswith(".py") and MAIN_BLOCK.search(data)):
                found.append(os.path.relpath(path, source))
    return found


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-"):
        raise UsageError("give the top of the tree, then the programs that the table lists")
    source, listed = argv[1], argv[2:]
    print(f"entry points: the Python programs of {source}, against the {len(listed)} that the table lists")
    found = programs(source)
    faults = [f"{path}: a Python program that the table of tools/tests/CMakeLists.txt does not list"
              for path in found if path not in listed]
    faults += [f"{path}: the table lists it, but the tree has no such Python program" for path in listed
               if path not in found]
    work = tempfile.mkdtemp(prefix="entry-points-test.")
    try:
        for path in found:
            name = os.path.basename(path)
            if not os.access(os.path.join(source, path), os.X_OK):
                faults.append(f"{path}: not executable, so it cannot be run by its path")
                continue
            for case, words, status, stdout, stderr in (
                    ("--help", ["--help"], 0, f"usage: {path}[ \n]", "$"),
                    ("--help more", ["--help", "more"], 2, "$",
                     re.escape(f"{name}: --help takes no other word, not more ({path} --help shows the usage)") + "\n$")):
                folder = os.path.join(work, path.replace("/", "_"), case.replace(" ", "_").strip("-"))
                os.makedirs(folder)
                try:
                    done = subprocess.run([os.path.join(os.path.abspath(source), path), *words], cwd=folder,
                                          capture_output=True, text=True, timeout=CALL_SECONDS)
                except subprocess.TimeoutExpired:
                    faults.append(f"{path} {case}: still running after {CALL_SECONDS} seconds, where it should only answer")
                    continue
                seen = f"exit {done.returncode}, stdout {done.stdout[:300]!r}, stderr {done.stderr[:300]!r}"
                wrong = [f"exit {status}"] if done.returncode != status else []
                wrong += [f"{stream} to match {pattern!r}" for stream, pattern, text in
                          (("stdout", stdout, done.stdout), ("stderr", stderr, done.stderr)) if not re.match(pattern, text)]
                wrong += ["no traceback"] if "Traceback" in done.stdout + done.stderr else []
                written = sorted(os.listdir(folder))
                wrong += [f"nothing written in the folder it ran in, not {', '.join(written)}"] if written else []
                if wrong:
                    faults.append(f"{path} {case}: expected {'; '.join(wrong)}; seen {seen}")
    finally:
        shutil.rmtree(work)
    return report(faults, "entry points", f"{len(found)} programs")


if __name__ == "__main__":
    run(main, "tools/tests/entry_points_test.py", __doc__)
