#!/usr/bin/python3
"""tools/symbolize/symbolize on the release DLL as built: offsets of the two exports, whose
places pefile reads from the export table, come back as the function and the line of
its definition; offsets that are no code, lie outside the DLL or meet a .debug file of
another build are told apart by the exit status, and so is a DLL that cannot be
read, which is said in words.

usage: tools/symbolize/tests/symbolize_test.py DLL
  DLL  the release DLL, its .debug file beside it"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import pefile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "..", "lib"), os.path.join(HERE, "..", "..", "tests")]
import bounded_file  # noqa: E402
import unreadable  # noqa: E402
from tool_main import operands, report, run as run_tool  # noqa: E402

SYMBOLIZE = os.path.join(HERE, "..", "symbolize")
ENTRY_POINTS = os.path.join(HERE, "..", "..", "..", "module", "entry_points.cpp")


def definition_line(function):
    """The line of module/entry_points.cpp on which the export is defined."""
    for number, line in enumerate(bounded_file.read_text(ENTRY_POINTS, bounded_file.SOURCE_FILE).splitlines(), 1):
        if line.startswith('extern "C"') and f" {function}(" in line:
            return number
    raise SystemExit(f"symbolize_test: no definition of {function} in {ENTRY_POINTS}")


def run(*args):
    done = subprocess.run([SYMBOLIZE, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def outermost_frames(stdout):
    """For each offset, its outermost function and place: the function the code belongs to."""
    blocks = []
    for line in stdout.splitlines():
        if line.startswith("0x"):
            fields = line.split("  ")
            blocks.append((fields[1], fields[2] if len(fields) > 2 else ""))
        elif line.startswith("    inlined into "):
            fields = line[len("    inlined into "):].split("  ")
            blocks[-1] = (fields[0], fields[1])
    return blocks


def main(argv):
    dll, = operands(argv, "the release DLL")
    pe = pefile.PE(data=bounded_file.read(dll, bounded_file.DLL))
    exports = {symbol.name.decode(): symbol.address for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols}
    get_info, create_machine = exports["GetInfo"], exports["CreateMachine"]
    rsrc = next(s for s in pe.sections if s.Name.rstrip(b"\0") == b".rsrc").VirtualAddress
    get_info_at = ("GetInfo", f"module/entry_points.cpp:{definition_line('GetInfo')}")
    create_machine_at = ("CreateMachine", f"module/entry_points.cpp:{definition_line('CreateMachine')}")

    work = tempfile.mkdtemp(prefix="symbolize-test.")
    faults = []

    def expect(case, result, status, frames=None, stdout=None, stderr=None):
        got_status, out, err = result
        seen = f"exit {got_status}, stdout {out!r}, stderr {err!r}"
        if got_status != status:
            faults.append(f"{case}: expected exit {status}; {seen}")
        if frames is not None and outermost_frames(out) != frames:
            faults.append(f"{case}: expected {frames}; {seen}")
        if stdout is not None and not re.search(stdout, out):
            faults.append(f"{case}: expected stdout to match {stdout!r}; {seen}")
        if stderr is not None and not re.search(stderr, err):
            faults.append(f"{case}: expected stderr to match {stderr!r}; {seen}")

    try:
        alone = os.path.join(work, "alone")
        other_build = os.path.join(work, "other build")
        for folder in (alone, other_build):
            os.makedirs(folder)
            shutil.copy(dll, folder)
        shutil.copy(dll + ".debug", other_build)
        with open(os.path.join(other_build, os.path.basename(dll) + ".debug"), "r+b") as f:
            f.seek(-1, os.SEEK_END)
            last = f.read(1)
            f.seek(-1, os.SEEK_END)
            f.write(bytes([last[0] ^ 0xFF]))
        dll_alone = os.path.join(alone, os.path.basename(dll))
        dll_of_other_build = os.path.join(other_build, os.path.basename(dll))

        expect("the first byte of GetInfo, offset with 0x", run(dll, f"{get_info:#x}"), 0,
               frames=[get_info_at], stdout=rf"^{get_info:#x}  GetInfo  module/entry_points\.cpp:")
        expect("a byte inside CreateMachine, offset without 0x", run(dll, f"{create_machine + 1:x}"), 0,
               frames=[create_machine_at])
        expect("several offsets, answered in their order", run(dll, f"{create_machine:#x}", f"{get_info:#x}"), 0,
               frames=[create_machine_at, get_info_at])
        expect("an offset in the skin is no code", run(dll, f"{rsrc + 16:#x}"), 1,
               stdout=rf"^{rsrc + 16:#x}  \?\? \(not code: the offset lies in \.rsrc\)$")
        expect("an offset past the end of the image", run(dll, f"{pe.OPTIONAL_HEADER.SizeOfImage:#x}"), 1,
               stdout="^$", stderr="lies outside the DLL")
        expect("a .debug file of another build", run(dll_of_other_build, f"{get_info:#x}"), 1,
               stdout="^$", stderr="comes from another build")
        debug_name = re.escape(os.path.basename(dll) + ".debug")
        expect("no .debug file beside the DLL", run(dll_alone, f"{get_info:#x}"), 1, stdout="^$",
               stderr=rf"no such file; the DLL's debug link names {debug_name}, which make dist puts beside the DLL")
        expect("--debug names a folder", run("--debug", alone, dll_alone, f"{get_info:#x}"), 1, stdout="^$",
               stderr=r"^symbolize: [^\n]*alone is a folder, not the \.debug file\n$")
        expect("the .debug file named with --debug", run("--debug", dll + ".debug", dll_alone, f"{get_info:#x}"), 0,
               frames=[get_info_at])
        expect("not an offset", run(dll, "0xfoo"), 2, stdout="^$", stderr="is not a hexadecimal offset")
        expect("a negative offset", run(dll, "-0x10"), 2, stdout="^$", stderr=r"^symbolize: offset -0x10 is negative")
        expect("--debug without its file", run(dll, "--debug"), 2, stdout="^$",
               stderr=r"^symbolize: --debug needs the \.debug file after it")
        not_a_dll = os.path.join(work, "notes.dll")
        with open(not_a_dll, "w", encoding="ascii") as f:
            f.write("not a program\n")
        expect("a file that is not a DLL", run(not_a_dll, "0x10"), 1, stdout="^$",
               stderr=r"^symbolize: [^\n]*notes\.dll is not a Windows DLL")
        expect("an unknown option", run("-x", dll, "0x10"), 2, stdout="^$", stderr=r"^symbolize: unknown option -x \(")
        expect("no offset", run(dll), 2, stdout="^$", stderr=r"^symbolize: give at least one offset")
        expect("--help", run("--help"), 0, stdout=r"^usage: tools/symbolize/symbolize \[--debug FILE\] \[DLL\] OFFSET", stderr="^$")
        expect("--help with another word", run("--help", "0x10"), 2, stdout="^$",
               stderr=r"^symbolize: --help takes no other word, not 0x10 \(")
        # A device is no DLL: it is read no further than a DLL can be long.
        expect("a device without end", run("/dev/zero", "0x10"), 1, stdout="^$",
               stderr=r"^symbolize: /dev/zero is larger than 16 MiB: not the machine's DLL\n$")
        huge = os.path.join(work, "huge.dll")
        with open(huge, "wb") as f:
            f.truncate(10 * 1024 ** 3)
        expect("a sparse file of 10 GiB", run(huge, "0x10"), 1, stdout="^$",
               stderr=r"^symbolize: [^\n]*huge\.dll is larger than 16 MiB: not the machine's DLL\n$")
        status, out, err = unreadable.call(SYMBOLIZE, dll, ["0x10"], work)
        expect("a DLL that the user may not read", (status, out, err), 1, stdout="^$",
               stderr=r"^symbolize: [^\n]*: cannot read it: permission denied\n$")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    return report(faults, "symbolize")


if __name__ == "__main__":
    run_tool(main, "tools/symbolize/tests/symbolize_test.py", __doc__)
