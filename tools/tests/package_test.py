#!/usr/bin/python3
"""The release's packaging on stand-in files: the zip holds the DLL, README.txt and
LICENSE.txt in that order, each a plain file that unpacks with mode 644, the texts
with Windows line ends and the version in place, every heading's underline as long
as its heading; SHA256SUMS lists the DLL and the zip.
Usage: package_test.py SOURCE_DIR"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from tool_main import report, run  # noqa: E402


def main(argv):
    source = argv[1]
    work = tempfile.mkdtemp(prefix="package-test.")
    faults = []
    try:
        dll = os.path.join(work, "Some Machine.dll")
        with open(dll, "wb") as f:
            f.write(b"MZ stand-in")
        with open(dll + ".debug", "wb") as f:
            f.write(b"debug stand-in")
        out = os.path.join(work, "out")
        version = "12.345.6789"  # longer than any version so far: the title's underline must follow it
        done = subprocess.run(
            [sys.executable, os.path.join(source, "tools", "release", "package.py"), "--version", version,
             "--source-dir", source, "--dll", dll, "--debug-file", dll + ".debug",
             "--readme", os.path.join(source, "tools", "release", "README.txt"),
             "--license", os.path.join(source, "LICENSE"), "--zip-name", "machine.zip", "--out-dir", out],
            capture_output=True, text=True, env=dict(os.environ, SOURCE_DATE_EPOCH="1700000000"))
        if done.returncode != 0:
            raise SystemExit(f"package_test: package.py failed: {done.stdout}{done.stderr}")

        with zipfile.ZipFile(os.path.join(out, "machine.zip")) as archive:
            names = archive.namelist()
            if names != ["Some Machine.dll", "README.txt", "LICENSE.txt"]:
                faults.append(f"zip entries: {names}")
            for entry in archive.infolist():
                # unzip gives an entry the mode of its Unix attributes
                mode = entry.external_attr >> 16 if entry.create_system == 3 else None
                if mode != 0o100644:
                    seen = "no Unix attributes" if mode is None else f"mode {mode:o}"
                    faults.append(f"zip entry {entry.filename}: {seen}, expected a plain file of mode 644")
            readme = archive.read("README.txt").decode("ascii")
            licence = archive.read("LICENSE.txt").decode("ascii")
        for name, text in (("README.txt", readme), ("LICENSE.txt", licence)):
            if "\n" in text.replace("\r\n", ""):
                faults.append(f"{name}: a line end that is not CRLF")
        lines = readme.split("\r\n")
        if lines[0] != f"Velkor Sorvane {version}":
            faults.append(f"README.txt title: {lines[0]!r}")
        if "@VERSION@" in readme:
            faults.append("README.txt: @VERSION@ left in it")
        for above, line in zip(lines, lines[1:]):
            if line and set(line) in ({"="}, {"-"}) and len(line) != len(above):
                faults.append(f"README.txt: the underline of {above!r} has {len(line)} characters, the heading {len(above)}")
        if "MIT License" not in licence or "the Velkor Sorvane developers" not in licence:
            faults.append("LICENSE.txt is not the MIT licence of the Velkor Sorvane developers")

        with open(os.path.join(out, "SHA256SUMS"), encoding="utf-8") as f:
            sums = f.read()
        expected = ""
        for path in (os.path.join(out, "Some Machine.dll"), os.path.join(out, "machine.zip")):
            with open(path, "rb") as f:
                expected += f"{hashlib.sha256(f.read()).hexdigest()}  {os.path.basename(path)}\n"
        if sums != expected:
            faults.append(f"SHA256SUMS: {sums!r}, expected {expected!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    return report(faults, "packaging")


if __name__ == "__main__":
    run(main, "package_test.py")
