"""How every Python tool here ends: main's result is the exit status; --help alone
prints the usage with status 0; a wrong call (UsageError: an unknown option, a word
too many, --help with another word) is one line naming it and where the usage is
shown, status 2; an input that the tool cannot take (BadInput: a missing file, a
folder, a file that cannot be read, is too large or is not of its kind) is one line
naming it, status 1, the status of a verdict that the input is bad; Ctrl-C is 130;
and a fault of the tool itself is one line naming the tool, status 3, never a
traceback. A checking tool ends with its faults and its verdict (report)."""

import os
import sys

# A fault's own text can be huge (a decode error quotes the bytes it read): its
# line is cut to this length.
FAULT_TEXT_LIMIT = 300


class BadInput(Exception):
    """An input that the tool cannot take: a missing file, a folder where a file
    belongs, a file that cannot be read or is not of the kind the tool reads."""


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


def operands(argv, *what):
    """The words of a call that takes exactly these, in this order, and no option:
    what names each for the user ("the top of the tree"). Anything else is a wrong call."""
    args = argv[1:]
    for arg in args:
        if arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
    if len(args) != len(what):
        if not what:
            raise UsageError(f"it takes no argument, not {args[0]}")
        wanted = " and ".join([", ".join(what[:-1]), what[-1]] if len(what) > 1 else what)
        given = f", not {len(args)} word{'s' if len(args) > 1 else ''}" if args else ""
        raise UsageError(f"give {wanted}{given}")
    return args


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
    (or -h) alone prints its part after the first blank line, the usage, and runs
    nothing; with any other word it is a wrong call."""
    name = os.path.basename(tool)
    args = sys.argv[1:]
    try:
        asked = [arg for arg in args if arg in ("--help", "-h")]
        if doc is not None and asked:
            if len(args) != 1:
                others = list(args)
                others.remove(asked[0])
                raise UsageError(f"{asked[0]} takes no other word, not {others[0]}")
            print(doc.split("\n\n", 1)[1])
            sys.exit(0)
        sys.exit(main(sys.argv))
    except KeyboardInterrupt:
        print(f"{name}: interrupted", file=sys.stderr)
        sys.exit(130)
    except BrokenPipeError:
        # The reader of the output went away (| head): nothing more to say to it.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(1)
    except UsageError as error:
        print(f"{name}: {error} ({tool} --help shows the usage)", file=sys.stderr)
        sys.exit(2)
    except BadInput as error:
        print(f"{name}: {error}", file=sys.stderr)
        sys.exit(1)
    except Exception as error:  # a fault of this tool: one line, not a traceback
        text = " ".join(f"{type(error).__name__}: {error}".split())
        if len(text) > FAULT_TEXT_LIMIT:
            text = text[:FAULT_TEXT_LIMIT] + " ..."
        print(f"{name}: unexpected error, a fault of this tool: {text}", file=sys.stderr)
        sys.exit(3)
