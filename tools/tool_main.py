"""How every Python tool here ends: main's result is the exit status, Ctrl-C is 130,
a mistake of the user's (BadInput) is one line naming it with status 2, a wrong call
(UsageError) that line with where the usage is shown, and a fault of the tool itself
is one line naming the tool, never a traceback. A checking tool ends with its faults
and its verdict (report)."""

import os
import sys

# A fault's own text can be huge (a decode error quotes the bytes it read): its
# line is cut to this length.
FAULT_TEXT_LIMIT = 300


class BadInput(Exception):
    """A mistake in the call: a missing file, a folder where a file belongs."""


class UsageError(BadInput):
    """A call that the usage does not allow: an unknown option, a missing argument."""


def input_file(path, what):
    """The path of a file that the tool reads, checked before anything runs: what
    names it for the user ("the DLL", "the README")."""
    if os.path.isdir(path):
        raise BadInput(f"{path} is a folder, not {what}")
    if not os.path.exists(path):
        raise BadInput(f"{path}: no such file")
    return path


def input_folder(path, what):
    """The path of a folder that the tool writes into, made later if it is missing:
    neither it nor the nearest of the folders above it that exists is a file."""
    if os.path.exists(path) and not os.path.isdir(path):
        raise BadInput(f"{path} is a file, not a folder: {what} is a folder")
    above = os.path.dirname(os.path.abspath(path))
    while not os.path.exists(above):
        above = os.path.dirname(above)
    if not os.path.isdir(above):
        raise BadInput(f"{os.path.relpath(above)} is a file, not a folder: {what} {path} cannot be made in it")
    return path


def report(faults, what, *counts):
    """Each fault on a line of its own, then the verdict on what was checked, with
    the counts given ("3 targets") before the faults'; the exit status: 1 on a fault."""
    for fault in faults:
        print(f"FAILED: {fault}")
    print(", ".join([f"{what}: {'FAILED' if faults else 'PASSED'}", *counts, f"{len(faults)} faults"]))
    return 1 if faults else 0


def run(main, tool, doc=None):
    """tool is the tool's path from the top of the tree, as its usage names it; its
    messages start with the file's name. With doc, the module's docstring, --help
    (or -h) anywhere in the call prints its part after the first blank line, the
    usage, and runs nothing."""
    name = os.path.basename(tool)
    if doc is not None and ("--help" in sys.argv[1:] or "-h" in sys.argv[1:]):
        print(doc.split("\n\n", 1)[1])
        sys.exit(0)
    try:
        sys.exit(main(sys.argv))
    except KeyboardInterrupt:
        sys.exit(130)
    except UsageError as error:
        print(f"{name}: {error} ({tool} --help shows the usage)", file=sys.stderr)
        sys.exit(2)
    except BadInput as error:
        print(f"{name}: {error}", file=sys.stderr)
        sys.exit(2)
    except Exception as error:  # a fault of this tool: one line, not a traceback
        text = " ".join(f"{type(error).__name__}: {error}".split())
        if len(text) > FAULT_TEXT_LIMIT:
            text = text[:FAULT_TEXT_LIMIT] + " ..."
        print(f"{name}: unexpected error, a fault of this tool: {text}", file=sys.stderr)
        sys.exit(2)
