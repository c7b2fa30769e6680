#!/usr/bin/python3
"""The release's packaging on stand-in files: the zip holds the DLL, README.txt and
LICENSE.txt in that order, each a plain file that unpacks with mode 644, the texts
with Windows line ends and the version in place, every heading's underline as long
as its heading; SHA256SUMS lists the DLL and the zip. A text with other characters
than ASCII goes in as UTF-8 behind a byte order mark. Every input is read and
checked before anything is written: a device, a huge file, a text that is not
UTF-8, a wrong version or time leaves no file behind. The output folder is new,
empty, or package.py's own, in which it replaces only its own files: a folder of
the user's that holds files is refused and left as it was.

usage: tools/release/tests/package_test.py SOURCE_DIR
  SOURCE_DIR  the top of the tree"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import operands, report, run  # noqa: E402


def package(source, out, dll, version="1.0.0", readme=None, licence=None, env=None, debug=None):
    """package.py's call with the stand-in DLL and its .debug file: (status, stderr)."""
    done = subprocess.run(
        [sys.executable, os.path.join(source, "tools", "release", "package.py"), "--version", version,
         "--source-dir", source, "--dll", dll, "--debug-file", debug or dll + ".debug",
         "--readme", readme or os.path.join(source, "tools", "release", "README.txt"),
         "--license", licence or os.path.join(source, "LICENSE"), "--zip-name", "machine.zip", "--out-dir", out],
        capture_output=True, text=True, env={**os.environ, "SOURCE_DATE_EPOCH": "1700000000", **(env or {})})
    return done.returncode, done.stderr


def files_in(folder):
    """Each file below folder with its bytes, by its path from folder."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            found[os.path.relpath(os.path.join(top, name), folder)] = \
                bounded_file.read(os.path.join(top, name), bounded_file.RELEASE_FILE)
    return found


def refusals(source, work, dll, faults):
    """Inputs that package.py cannot take: each named in one line, status 1, and no
    file written; folders of the user's: refused and left as they were."""
    binary = os.path.join(work, "binary.txt")
    with open(binary, "wb") as f:
        f.write(b"Velkor \xe9\xff\n")
    big = os.path.join(work, "big.txt")
    with open(big, "wb") as f:
        f.truncate(17 * 1024 * 1024)
    out = os.path.join(work, "refused")
    for case, kwargs, message in (
        ("a DLL without end", {"dll_path": "/dev/zero"}, "--dll /dev/zero is larger than 16 MiB: not the machine's DLL"),
        ("a README without end", {"readme": "/dev/urandom"}, "--readme /dev/urandom is larger than 16 MiB: not a README"),
        ("a licence without end", {"licence": "/dev/zero"}, "--license /dev/zero is larger than 16 MiB: not a licence"),
        ("a README of 17 MiB", {"readme": big}, f"--readme {big} is larger than 16 MiB: not a README"),
        ("a README that is not text", {"readme": binary},
         f"--readme {binary} is not a README: byte 0xe9 at offset 7 is not text (UTF-8)"),
        ("a version with a blank", {"version": "1 0"},
         "--version '1 0' is not a version: give numbers with dots, then any letters after a dot, dash or plus, such as 1.1.0 or 1.2.0-rc1"),
        ("a time that is no number", {"env": {"SOURCE_DATE_EPOCH": "soon"}},
         "SOURCE_DATE_EPOCH 'soon' is not a whole number of seconds since 1970"),
    ):
        kwargs = dict(kwargs)
        dll_path = kwargs.pop("dll_path", dll)
        status, err = package(source, out, dll_path, debug=dll + ".debug", **kwargs)
        if status != 1 or err != f"package.py: {message}\n":
            faults.append(f"{case}: expected status 1 and {message!r}; status {status}, stderr {err!r}")
        if os.path.exists(out):
            faults.append(f"{case}: package.py wrote {sorted(files_in(out))} before it refused")
            shutil.rmtree(out)

    # Folders that hold files of the user's, the source tree's among them.
    mine = os.path.join(work, "mine")
    os.makedirs(mine)
    with open(os.path.join(mine, "SHA256SUMS"), "w", encoding="utf-8") as f:
        f.write("the user's own sums\n")
    for case, folder in (("a folder of the user's", mine), ("the tree's tools/", os.path.join(source, "tools"))):
        before = files_in(folder)
        status, err = package(source, folder, dll)
        if status != 1 or "is not a folder that this tool made: it writes nothing there" not in err:
            faults.append(f"{case}: expected a refusal with status 1; status {status}, stderr {err!r}")
        if files_in(folder) != before:
            faults.append(f"{case}: package.py changed the files in {folder}")

    # Its own folder: its files replaced, the user's note beside them kept; a folder
    # where one of its files goes is refused before anything is written.
    own = os.path.join(work, "own")
    status, err = package(source, own, dll)
    with open(os.path.join(own, "notes.txt"), "w", encoding="utf-8") as f:
        f.write("the user's note\n")
    with open(os.path.join(own, "machine.zip"), "wb") as f:
        f.write(b"an older zip")
    status, err = package(source, own, dll)
    kept = files_in(own)
    if status != 0 or kept.get("notes.txt") != b"the user's note\n" or kept.get("machine.zip") == b"an older zip":
        faults.append(f"its own folder again: expected its files replaced and the note kept; status {status}, "
                      f"stderr {err!r}, files {sorted(kept)}")
    os.remove(os.path.join(own, "machine.zip"))
    os.makedirs(os.path.join(own, "machine.zip"))
    before = files_in(own)
    status, err = package(source, own, dll)
    if status != 1 or "holds a folder machine.zip where a file of the release goes" not in err or \
            files_in(own) != before:
        faults.append(f"a folder where the zip goes: expected a refusal with nothing written; status {status}, "
                      f"stderr {err!r}")


def non_ascii(source, work, dll, faults):
    """A text with other characters than ASCII: UTF-8 behind a byte order mark, with
    Windows line ends, after the DLL, in the zip that is written."""
    readme = os.path.join(work, "README-é.txt")
    with open(readme, "w", encoding="utf-8") as f:
        f.write("Buzé and ReBuzz\n===\n\nÀ bientôt, @VERSION@\n")
    out = os.path.join(work, "non-ascii")
    status, err = package(source, out, dll, readme=readme)
    if status != 0:
        faults.append(f"a README that is not ASCII: status {status}, stderr {err!r}")
        return
    with zipfile.ZipFile(os.path.join(out, "machine.zip")) as archive:
        text = archive.read("README.txt")
    expected = "\ufeffBuzé and ReBuzz\r\n===============\r\n\r\nÀ bientôt, 1.0.0\r\n".encode("utf-8")
    if text != expected:
        faults.append(f"a README that is not ASCII: README.txt in the zip is {text!r}, expected {expected!r}")


def main(argv):
    source, = operands(argv, "the top of the tree")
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

        refusals(source, work, dll, faults)
        non_ascii(source, work, dll, faults)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    return report(faults, "packaging")


if __name__ == "__main__":
    run(main, "tools/release/tests/package_test.py", __doc__)
