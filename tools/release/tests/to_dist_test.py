#!/usr/bin/python3
"""tools/release/to_dist.py, which puts the build's files into dist/: the files of
the user's there (notes, a copy of an older DLL) stay as they were through make,
make dist and make clean alike; only the build's files, by name, are replaced or
removed. A dist/ that is a file, or that holds a folder where a build's file goes,
is refused before anything is written.

usage: tools/release/tests/to_dist_test.py SOURCE_DIR
  SOURCE_DIR  the top of the tree"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import operands, report, run  # noqa: E402

RELEASE = {"Some Machine.dll": b"MZ the DLL", "Some Machine.dll.debug": b"its debug information",
           "machine-1.0-win32.zip": b"PK the zip", "SHA256SUMS": b"the sums\n"}
USERS = {"my-notes.txt": b"notes\n", "backup.dll": b"MZ an older DLL of the user's"}
LIST = ".made-by-make"


def files_in(folder):
    found = {}
    for top, folders, names in os.walk(folder):
        for name in names + [f + "/" for f in folders]:
            path = os.path.join(top, name.rstrip("/"))
            found[os.path.relpath(path, folder) + ("/" if name.endswith("/") else "")] = \
                None if name.endswith("/") else bounded_file.read(path, bounded_file.RELEASE_FILE)
    return found


def put(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main(argv):
    source, = operands(argv, "the top of the tree")
    tool = os.path.join(source, "tools", "release", "to_dist.py")
    work = tempfile.mkdtemp(prefix="to-dist-test.")
    faults = []

    def call(*args):
        done = subprocess.run([sys.executable, tool, *args], capture_output=True, text=True, cwd=work)
        return done.returncode, done.stdout, done.stderr

    def expect(case, result, status, stdout=None, stderr=None, files=None, folder="dist"):
        got, out, err = result
        if got != status or (stdout is not None and out != stdout) or (stderr is not None and not err.startswith(stderr)):
            faults.append(f"{case}: expected status {status}, stdout {stdout!r}, stderr {stderr!r}...; "
                          f"seen status {got}, stdout {out!r}, stderr {err!r}")
        if files is not None:
            seen = files_in(os.path.join(work, folder)) if os.path.exists(os.path.join(work, folder)) else None
            if seen != files:
                faults.append(f"{case}: {folder} holds {seen}, expected {files}")

    try:
        package = os.path.join(work, "package")
        put(package, {**RELEASE, ".package-output": b"the packaging's mark\n"})
        listed = {LIST: "".join(f"{name}\n" for name in sorted(RELEASE)).encode()}
        put(os.path.join(work, "dist"), USERS)
        expect("the release into a dist/ that holds the user's files", call("package", "dist"), 0, "", "",
               {**USERS, **RELEASE, **listed})
        put(package, {"SHA256SUMS": b"the sums of a newer build\n"})
        expect("a newer release: the build's files replaced, the user's kept", call("package", "dist"), 0, "", "",
               {**USERS, **RELEASE, **listed, "SHA256SUMS": b"the sums of a newer build\n"})
        expect("make clean: only the build's files go", call("--remove", "dist"), 0,
               "left in dist: backup.dll, my-notes.txt (not made by make)\n", "", USERS)
        expect("the DLL alone, as make copies it", call("package", "dist", "Some Machine.dll"), 0, "", "",
               {**USERS, "Some Machine.dll": RELEASE["Some Machine.dll"], LIST: b"Some Machine.dll\n"})
        for name in USERS:
            os.remove(os.path.join(work, "dist", name))
        expect("make clean of a dist/ with nothing of the user's: it goes", call("--remove", "dist"), 0, "", "", None)
        if os.path.exists(os.path.join(work, "dist")):
            faults.append("make clean of a dist/ with nothing of the user's: dist/ is still there")

        put(work, {"dist-file": b"a file of the user's\n"})
        status, out, err = call("package", "dist-file")
        if status != 1 or not err.startswith("to_dist.py: dist-file is a file, not a folder") or \
                bounded_file.read(os.path.join(work, "dist-file"), bounded_file.RELEASE_FILE) != \
                b"a file of the user's\n":
            faults.append(f"dist/ is a file: status {status}, stderr {err!r}")
        put(os.path.join(work, "blocked"), USERS)
        os.makedirs(os.path.join(work, "blocked", "SHA256SUMS"))
        expect("a folder of the user's where a build's file goes", call("package", "blocked"), 1, "",
               "to_dist.py: blocked holds a folder SHA256SUMS where the build's file of that name goes",
               {**USERS, "SHA256SUMS/": None}, "blocked")
        expect("no build folder", call("nosuch", "dist"), 1, "", "to_dist.py: nosuch: no such folder", None)
        for case, args in (("no folder", ()), ("--help with another word", ("--help", "dist")),
                           ("an unknown option", ("-x", "package", "dist")), ("--remove of two", ("--remove", "a", "b"))):
            expect(case, call(*args), 2, "", "to_dist.py: ")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return report(faults, "to_dist")


if __name__ == "__main__":
    run(main, "tools/release/tests/to_dist_test.py", __doc__)
