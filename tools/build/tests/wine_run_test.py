#!/usr/bin/python3
"""tools/build/wine-run refuses, with status 2 and one line, every call that Wine itself
would take wrongly, before it starts Wine or makes the prefix: a name that is no
file (Wine would search its own folders and print "File not found" on the output),
a device, a DLL, a file that is no Windows program; a WINEPREFIX that is a file, lies
below a file or is relative; --help, --prefix and --wait with a word too many.

usage: tools/build/tests/wine_run_test.py"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import operands, report, run  # noqa: E402

WINE_RUN = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "wine-run")
USAGE = " (tools/build/wine-run --help shows the usage)\n"


def pe_file(characteristics):
    """The headers of a PE file, enough for its kind: MZ, the PE header at 0x40, and
    the characteristics word 22 bytes after it (0x2000 marks a library)."""
    dos = b"MZ" + bytes(0x3A) + struct.pack("<I", 0x40)
    return dos + b"PE\0\0" + struct.pack("<HHIIIHH", 0x14C, 1, 0, 0, 0, 0xE0, characteristics) + bytes(0x100)


def main(argv):
    operands(argv)
    work = tempfile.mkdtemp(prefix="wine-run-test.")
    faults = []
    try:
        files = {"library.dll": pe_file(0x2102), "notes.txt": b"not a program\n", "old.exe": b"MZ" + bytes(0x100),
                 "prefix-file": b"a file of the user's\n"}
        for name, data in files.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        prefix = os.path.join(work, "prefix")
        cases = (
            ("a name that is no file", ["nosuch.exe"], None,
             "wine-run: nosuch.exe: no such program (name the program's file by its path)"),
            ("a device", ["/dev/zero"], None, "wine-run: /dev/zero is not a file: not a Windows program"),
            ("a DLL", ["library.dll"], None,
             "wine-run: library.dll is a DLL, not a program: a program loads it (such as the demo host)"),
            ("a text file", ["notes.txt"], None, "wine-run: notes.txt is not a Windows program"),
            ("MZ without a PE header", ["old.exe"], None, "wine-run: old.exe is not a Windows program (no PE header)"),
            ("WINEPREFIX a file", ["notes.txt"], os.path.join(work, "prefix-file"),
             f"wine-run: WINEPREFIX {work}/prefix-file is a file, not a folder: Wine's prefix is a folder"),
            ("WINEPREFIX below a file", ["--prefix"], os.path.join(work, "prefix-file", "p"),
             f"wine-run: WINEPREFIX {work}/prefix-file/p cannot be made: {work}/prefix-file is a file, not a folder"),
            ("WINEPREFIX relative, for --prefix", ["--prefix"], "rel",
             "wine-run: WINEPREFIX rel is not an absolute path, which Wine needs"),
            ("--help with another word", ["--help", "x"], None, "wine-run: --help takes no other word, not x"),
            ("--wait before --help", ["--wait", "--help"], None, "wine-run: --help takes no other word, not --wait"),
            ("--prefix with another word", ["--prefix", "x"], None, "wine-run: --prefix takes no other word, not x"),
            ("--wait before --prefix", ["--wait", "--prefix"], None,
             "wine-run: --prefix takes no other word, not --wait"),
        )
        for case, args, stated_prefix, message in cases:
            env = dict(os.environ, WINEPREFIX=stated_prefix or prefix)
            done = subprocess.run([WINE_RUN, *args], cwd=work, env=env, capture_output=True, text=True)
            if (done.returncode, done.stdout, done.stderr) != (2, "", message + USAGE):
                faults.append(f"{case}: expected status 2 and {message!r}; status {done.returncode}, "
                              f"stdout {done.stdout!r}, stderr {done.stderr!r}")
            if os.path.exists(prefix):
                faults.append(f"{case}: wine-run made the prefix {prefix} before it refused")
                shutil.rmtree(prefix)
        if bounded_file.read(os.path.join(work, "prefix-file"), bounded_file.SOURCE_FILE) != files["prefix-file"]:
            faults.append("the file named as WINEPREFIX was changed")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return report(faults, "wine-run", f"{len(cases)} cases")


if __name__ == "__main__":
    run(main, "tools/build/tests/wine_run_test.py", __doc__)
