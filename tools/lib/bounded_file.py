"""The one way in which the Python tools here read a file: never more than a limit
that fits the file's kind, so that a device without end (/dev/zero), a huge file or
a pipe that goes on costs no more memory or time than that limit; past it the tool
says so in words ("larger than 16 MiB: not a README") and reads no further. A copy
is a bounded read and a write, so no tool copies a file without its limit either.
Every problem with the file (missing, a folder, unreadable, too large) is BadInput:
one line for the user, never a traceback."""

import errno
import os
import stat

from tool_main import BadInput

KiB = 1024
MiB = 1024 * KiB


class Kind:
    """What a file is to the tool that reads it: its name in messages ("a README")
    and the most bytes that such a file can hold."""

    def __init__(self, what, limit):
        self.what = what
        self.limit = limit


# The longest of this tree's READMEs and guides, BENCHMARKS.md, is about 25 KB; the
# musicians' README.txt is 16 KB.
README = Kind("a README", 16 * MiB)
LICENCE = Kind("a licence", 16 * MiB)
# The release DLL is about 50 KB and the linker's unstripped one about 0.5 MB.
DLL = Kind("the machine's DLL", 16 * MiB)
# The .debug file of the release is about 0.5 MB.
DEBUG_FILE = Kind("the DLL's .debug file", 64 * MiB)
# A file of this tree, as the check of reproducibility copies it.
SOURCE_FILE = Kind("a file of this tree's sources", 64 * MiB)
# A file of the release, as the build leaves it in its package folder.
RELEASE_FILE = Kind("a file of the release", 64 * MiB)


def in_words(size):
    """A size as a person reads it: 16 MiB, 64 KiB, 100 bytes."""
    for unit, name in ((MiB, "MiB"), (KiB, "KiB")):
        if size >= unit and size % unit == 0:
            return f"{size // unit} {name}"
    return f"{size} bytes"


def reason(error):
    """An OSError's reason in the words of a message: "permission denied"."""
    text = error.strerror or str(error)
    return text[:1].lower() + text[1:]


def read(path, kind):
    """The bytes of the file at path, at most kind.limit of them. A FIFO without a
    writer reads as empty rather than waiting for one."""
    if os.path.isdir(path):
        raise BadInput(f"{path} is a folder, not {kind.what}")
    try:
        descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except FileNotFoundError:
        raise BadInput(f"{path}: no such file") from None
    except OSError as error:
        raise BadInput(f"{path}: cannot read it: {reason(error)}") from None
    try:
        os.set_blocking(descriptor, True)
        status = os.fstat(descriptor)
        if stat.S_ISREG(status.st_mode) and status.st_size > kind.limit:
            raise BadInput(f"{path} is larger than {in_words(kind.limit)}: not {kind.what}")
        with os.fdopen(descriptor, "rb", closefd=False) as f:
            data = f.read(kind.limit + 1)
    except OSError as error:
        if error.errno == errno.EISDIR:
            raise BadInput(f"{path} is a folder, not {kind.what}") from None
        raise BadInput(f"{path}: cannot read it: {reason(error)}") from None
    finally:
        os.close(descriptor)
    if len(data) > kind.limit:
        raise BadInput(f"{path} is larger than {in_words(kind.limit)}: not {kind.what}")
    return data


def read_text(path, kind):
    """The file's text, which must be UTF-8 without a zero byte: a byte that is not
    text is named with its offset."""
    data = read(path, kind)
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        raise BadInput(f"{path} is not {kind.what}: byte {data[error.start]:#04x} at offset {error.start} "
                       "is not text (UTF-8)") from None
    if "\0" in text:
        raise BadInput(f"{path} is not {kind.what}: byte 0x00 at offset {data.index(0)} is not text")
    return text


def copy(path, kind, target):
    """Copies the file at path to target through the bounded read; returns its bytes."""
    data = read(path, kind)
    with open(target, "wb") as f:
        f.write(data)
    return data
