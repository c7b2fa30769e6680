#!/usr/bin/python3
"""tools/release/check_dll.py on the release DLL as built and on files made from it: the
check of what is linked in runs only with the .debug file beside the DLL, and says
so when it does not run (--with-debug makes that a fault); a .debug file of another
build, a device, a huge file and a file that the user may not read are told in one
line each. And the DLL cut short at every length and with each byte of its headers
and tables changed: each gives a verdict, 0 or 1, never a fault of the tool.

usage: tools/release/tests/check_dll_test.py DLL
  DLL  the release DLL, its .debug file beside it"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "..", "lib"), os.path.join(HERE, ".."), os.path.join(HERE, "..", "..", "tests")]
import bounded_file  # noqa: E402
import check_dll  # noqa: E402
import unreadable  # noqa: E402
from tool_main import BadInput, operands, report, run  # noqa: E402

CHECK_DLL = os.path.join(HERE, "..", "check_dll.py")


def call(*args):
    done = subprocess.run([CHECK_DLL, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def verdict_of(path):
    """check_dll's main on one file, in this process: its status, or the fault that escaped it."""
    try:
        return check_dll.main(["check_dll.py", path]), None
    except BadInput as error:
        return 1, None
    except Exception as error:  # what the tool would report as its own fault
        return None, f"{type(error).__name__}: {error}"


def main(argv):
    dll, = operands(argv, "the release DLL")
    name = os.path.basename(dll)
    work = tempfile.mkdtemp(prefix="check-dll-test.")
    faults = []

    def expect(case, result, status, stdout=None, stderr=None):
        got, out, err = result
        seen = f"exit {got}, stdout {out!r}, stderr {err!r}"
        if got != status:
            faults.append(f"{case}: expected exit {status}; {seen}")
        for stream, pattern, text in (("stdout", stdout, out), ("stderr", stderr, err)):
            if pattern is not None and not re.search(pattern, text):
                faults.append(f"{case}: expected {stream} to match {pattern!r}; {seen}")

    try:
        alone = os.path.join(work, "alone")
        other = os.path.join(work, "other build")
        for folder in (alone, other):
            os.makedirs(folder)
            shutil.copy(dll, folder)
        debug = bytearray(bounded_file.read(dll + ".debug", bounded_file.DEBUG_FILE))
        debug[-1] ^= 0xFF
        with open(os.path.join(other, name + ".debug"), "wb") as f:
            f.write(debug)
        not_checked = re.escape(f"not checked: that nothing in the module can raise an exception or format text: "
                                f"no {name}.debug beside it")

        for case, args, status, stdout in (
            ("the .debug file beside the DLL", [dll], 0, r"^module file: PASSED, 0 faults\n$"),
            ("the .debug file beside the DLL, asked for", ["--with-debug", dll], 0, r"^module file: PASSED, 0 faults\n$"),
            ("no .debug file beside the DLL: said so", [os.path.join(alone, name)], 0,
             rf"^{not_checked}[^\n]*\nmodule file: PASSED, 1 check not run, 0 faults\n$"),
            ("no .debug file beside the DLL, asked for", ["--with-debug", os.path.join(alone, name)], 1,
             rf"FAILED: no {re.escape(name)}\.debug beside the DLL, which --with-debug asks for"),
            ("a .debug file of another build", [os.path.join(other, name)], 1,
             r"FAILED: debug link: [^\n]*is not this DLL's: its CRC-32 differs from the link's"),
        ):
            expect(case, call(*args), status, stdout=stdout, stderr="^$")

        huge = os.path.join(work, "huge.dll")
        with open(huge, "wb") as f:
            f.truncate(10 * 1024 ** 3)
        for case, path, message in (
            ("a device without end", "/dev/zero", "/dev/zero is larger than 16 MiB: not the machine's DLL"),
            ("a sparse file of 10 GiB", huge, f"{huge} is larger than 16 MiB: not the machine's DLL"),
        ):
            expect(case, call(path), 1, stdout="^$", stderr=rf"^check_dll\.py: {re.escape(message)}\n$")
        expect("a DLL that the user may not read", unreadable.call(CHECK_DLL, dll, [], work), 1, stdout="^$",
               stderr=r"^check_dll\.py: [^\n]*: cannot read it: permission denied\n$")
        expect("--help with another word", call("--help", dll), 2, stdout="^$",
               stderr=r"^check_dll\.py: --help takes no other word, not ")

        # Damaged copies: cut at every length up to the end of the tables that the
        # check reads, then every 97th byte; and each byte of the first 1024 changed.
        original = bounded_file.read(dll, bounded_file.DLL)
        variants = [(f"cut to {n} bytes", original[:n]) for n in list(range(0, 1024)) + list(range(1024, len(original), 97))]
        variants += [(f"byte {i:#x} changed", original[:i] + bytes([original[i] ^ 0xFF]) + original[i + 1:])
                     for i in range(1024)]
        damaged = os.path.join(work, "damaged", name)
        os.makedirs(os.path.dirname(damaged))
        escaped = []
        devnull = open(os.devnull, "w")
        real_stdout = sys.stdout
        try:
            sys.stdout = devnull
            for case, data in variants:
                with open(damaged, "wb") as f:
                    f.write(data)
                status, fault = verdict_of(damaged)
                if fault is not None or status not in (0, 1):
                    escaped.append(f"{case}: {fault or f'status {status}'}")
        finally:
            sys.stdout = real_stdout
            devnull.close()
        print(f"{len(variants)} damaged copies checked, {len(escaped)} with a fault of the tool")
        faults += [f"a damaged DLL, {text}" for text in escaped[:20]]
        if len(escaped) > 20:
            faults.append(f"and {len(escaped) - 20} more damaged DLLs with a fault of the tool")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return report(faults, "check_dll")


if __name__ == "__main__":
    run(main, "tools/release/tests/check_dll_test.py", __doc__)
