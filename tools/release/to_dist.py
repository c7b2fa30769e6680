#!/usr/bin/python3
"""Puts what the build made into dist/, the folder that make leaves for the user:
each file by its name, replacing only a file of that name, and lists the names it
put there in DIST/.made-by-make. Whatever else dist/ holds (notes, a copy of an
older DLL) stays as it is; make clean removes only what that list names.

usage: tools/release/to_dist.py FROM DIST [NAME...] | --remove DIST
  FROM      the build's folder that holds the files
  DIST      the folder they go to, made when it is missing
  NAME      the files of FROM to put there; without a name, every file of FROM but
            the packaging's mark (the release, as tools/release/package.py leaves it)
  --remove  removes from DIST the files that its list names, then the list, then
            DIST itself if nothing else is left in it
Exit status 0 when every file is in place (or removed), 1 for a file or folder it
cannot take or write, 2 for a wrong call."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import BadInput, UsageError, run  # noqa: E402

# The file by which package.py marks its output folder: the build's, not the user's.
PACKAGE_MARKER = ".package-output"
# The list, in DIST, of the files that this tool put there.
LIST = ".made-by-make"


def listed(dist):
    """The names that the list in dist holds, or none."""
    path = os.path.join(dist, LIST)
    if not os.path.isfile(path):
        return []
    text = bounded_file.read_text(path, bounded_file.Kind("the list of make's files", bounded_file.MiB))
    return [name for name in text.splitlines() if name and os.path.basename(name) == name]


def remove(dist):
    if not os.path.exists(dist):
        return 0
    if not os.path.isdir(dist):
        raise BadInput(f"{dist} is a file, not a folder: make clean leaves it alone")
    try:
        for name in listed(dist):
            if os.path.isfile(os.path.join(dist, name)):
                os.remove(os.path.join(dist, name))
        if os.path.isfile(os.path.join(dist, LIST)):
            os.remove(os.path.join(dist, LIST))
        if not os.listdir(dist):
            os.rmdir(dist)
        else:
            print(f"left in {dist}: {', '.join(sorted(os.listdir(dist)))} (not made by make)")
    except OSError as error:
        raise BadInput(f"{dist}: cannot remove make's files there: {bounded_file.reason(error)}") from None
    return 0


def main(argv):
    args = argv[1:]
    if args[:1] == ["--remove"]:
        if len(args) != 2:
            raise UsageError("--remove takes the one folder DIST")
        return remove(args[1])
    for arg in args:
        if arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
    if len(args) < 2:
        raise UsageError("give the build's folder and dist's")
    source, dist, names = args[0], args[1], args[2:]
    if not os.path.isdir(source):
        raise BadInput(f"{source}: no such folder: the build makes it")
    if not names:
        names = sorted(name for name in os.listdir(source)
                       if name != PACKAGE_MARKER and os.path.isfile(os.path.join(source, name)))
        if not names:
            raise BadInput(f"{source} holds no file: the build makes them")
    if os.path.exists(dist) and not os.path.isdir(dist):
        raise BadInput(f"{dist} is a file, not a folder: the build's files go into the folder {dist}")
    blocked = [name for name in names if os.path.isdir(os.path.join(dist, name))]
    if blocked:
        raise BadInput(f"{dist} holds a folder {blocked[0]} where the build's file of that name goes: "
                       "move it away")
    # Every file is read before any is written: a fault leaves dist/ as it was.
    files = {name: bounded_file.read(os.path.join(source, name), bounded_file.RELEASE_FILE) for name in names}
    try:
        os.makedirs(dist, exist_ok=True)
        made = sorted(set(listed(dist)) | set(files))
        for name, data in files.items():
            with open(os.path.join(dist, name), "wb") as f:
                f.write(data)
        with open(os.path.join(dist, LIST), "w", encoding="utf-8") as f:
            f.write("".join(f"{name}\n" for name in made))
    except OSError as error:
        raise BadInput(f"{dist}: cannot write there: {bounded_file.reason(error)}") from None
    return 0


if __name__ == "__main__":
    run(main, "tools/release/to_dist.py", __doc__)
