#!/usr/bin/python3
"""Makes the release: copies the DLL and its .debug file into the output folder and
writes there the zip for musicians (the DLL, README.txt with the version in place
of @VERSION@, and the licence as LICENSE.txt) and SHA256SUMS (the DLL and the zip). The same inputs give the same
bytes: the zip's entries are in a fixed order with fixed attributes, and they carry
the time of the last commit (SOURCE_DATE_EPOCH when it is set, else `git log -1` of
the source folder).

usage: tools/release/package.py --version VERSION --source-dir DIR --dll DLL --debug-file DEBUG
         --readme README.txt --license LICENSE --zip-name NAME.zip --out-dir DIR
Every option is needed. Every input is read and checked, and the zip made, before
anything is written. The output folder must be new, empty, or one that package.py
made (it marks it with a file .package-output); in it package.py replaces only the
files it writes. The texts go into the zip with Windows line ends, as ASCII, or as
UTF-8 with a byte order mark when they hold other characters.
Exit status 0 when the release is made, 1 for an input it cannot take, 2 for a
wrong call."""

import hashlib
import io
import os
import re
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bounded_file  # noqa: E402
import output_folder  # noqa: E402
from tool_main import BadInput, UsageError, run  # noqa: E402

OPTIONS = ("--version", "--source-dir", "--dll", "--debug-file", "--readme", "--license", "--zip-name", "--out-dir")

ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold
ZIP_LAST = 4354819199  # 2107-12-31 23:59:59, the latest
ZIP_FILE_MODE = 0o100644  # a plain file that its owner writes and everyone reads
# The file that marks an output folder as package.py's own.
MARKER = ".package-output"
MARKER_TEXT = "The output of tools/release/package.py, which replaces its files here at each run.\n"
VERSION = re.compile(r"[0-9]+(\.[0-9]+)*([.+-][0-9A-Za-z]+)*")
UTF8_BOM = b"\xef\xbb\xbf"


def release_time(source_dir):
    """Seconds since 1970 of the last commit, as SOURCE_DATE_EPOCH gives it by convention."""
    stated = os.environ.get("SOURCE_DATE_EPOCH")
    if stated:
        if not stated.isdigit() or not stated.isascii():
            raise BadInput(f"SOURCE_DATE_EPOCH {stated!r} is not a whole number of seconds since 1970")
        if int(stated) > ZIP_LAST:
            raise BadInput(f"SOURCE_DATE_EPOCH {stated} lies after 2107, the last year that a zip entry can hold")
        return int(stated)
    try:
        out = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"],
                             check=True, capture_output=True, text=True).stdout.strip()
        return int(out)
    except (OSError, subprocess.CalledProcessError, ValueError):
        print("package.py: no commit time (not a git clone, no SOURCE_DATE_EPOCH); "
              "the zip's entries are dated 1980-01-01", file=sys.stderr)
        return ZIP_EPOCH


def zip_entry(name, seconds):
    entry = zipfile.ZipInfo(name, date_time=time.gmtime(max(seconds, ZIP_EPOCH))[:6])
    # Unix attributes, the same from every build machine: a plain file, rw-r--r--,
    # so that unzip gives every reader the file (Windows takes no note of them).
    entry.create_system = 3
    entry.external_attr = ZIP_FILE_MODE << 16
    entry.compress_type = zipfile.ZIP_DEFLATED
    return entry


def underlined(text):
    """Each heading's underline of = or - as long as the heading above it."""
    lines = text.split("\n")
    for i in range(1, len(lines)):
        line, above = lines[i], lines[i - 1]
        if line and above.strip() and set(line) in ({"="}, {"-"}):
            lines[i] = line[0] * len(above)
    return "\n".join(lines)


def musicians_text(path, kind, version):
    """A text for musicians with Windows line ends, so that every Windows editor shows
    its lines; the version in place of @VERSION@. ASCII as it is; a text with other
    characters in UTF-8 behind a byte order mark, by which Notepad of every Windows
    tells it from its old code pages."""
    text = underlined(bounded_file.read_text(path, kind).replace("\r\n", "\n").replace("@VERSION@", version))
    text = text.replace("\n", "\r\n")
    return text.encode("ascii") if text.isascii() else UTF8_BOM + text.encode("utf-8")


def parse(args):
    """The options' values by name, without the leading dashes."""
    values = {}
    index = 0
    while index < len(args):
        option = args[index]
        if option not in OPTIONS:
            raise UsageError(f"unknown option {option}" if option.startswith("-")
                             else f"unexpected argument {option}: every value follows its option")
        if index + 1 == len(args) or args[index + 1] == "" or args[index + 1].startswith("-"):
            raise UsageError(f"{option} needs a value after it")
        key = option[2:].replace("-", "_")
        if key in values:
            raise UsageError(f"{option} is given twice")
        values[key] = args[index + 1]
        index += 2
    missing = [option for option in OPTIONS if option[2:].replace("-", "_") not in values]
    if missing:
        raise UsageError(f"give {' '.join(missing)}")
    return values


def main(argv):
    options = parse(argv[1:])
    version, out_dir, zip_name = options["version"], options["out_dir"], options["zip_name"]
    if not VERSION.fullmatch(version):
        raise BadInput(f"--version {version!r} is not a version: give numbers with dots, then any "
                       "letters after a dot, dash or plus, such as 1.1.0 or 1.2.0-rc1")
    if not os.path.isdir(options["source_dir"]):
        raise BadInput(f"--source-dir {options['source_dir']}: no such folder")
    if os.path.basename(zip_name) != zip_name or zip_name in ("", ".", ".."):
        raise BadInput(f"--zip-name {zip_name} is a path: give the zip's file name alone")
    if not zip_name.lower().endswith(".zip"):
        raise BadInput(f"--zip-name {zip_name} does not end in .zip")
    dll_name = os.path.basename(options["dll"])
    debug_name = os.path.basename(options["debug_file"])
    names = [dll_name, debug_name, zip_name, "SHA256SUMS", MARKER]
    if len(set(names)) != len(names):
        raise BadInput(f"the files of the release must have names of their own: the DLL {dll_name}, "
                       f"the .debug file {debug_name}, the zip {zip_name}, SHA256SUMS")

    # Everything is read and made before anything is written.
    inputs = {}
    for name, kind in (("dll", bounded_file.DLL), ("debug_file", bounded_file.DEBUG_FILE)):
        try:
            inputs[name] = bounded_file.read(options[name], kind)
        except BadInput as error:
            raise BadInput(f"--{name.replace('_', '-')} {error}") from None
    texts = {}
    for name, kind in (("readme", bounded_file.README), ("license", bounded_file.LICENCE)):
        try:
            texts[name] = musicians_text(options[name], kind, version)
        except BadInput as error:
            raise BadInput(f"--{name} {error}") from None
    output_folder.check(out_dir, "--out-dir", MARKER)
    seconds = release_time(options["source_dir"])

    archive_bytes = io.BytesIO()
    with zipfile.ZipFile(archive_bytes, "w") as archive:
        archive.writestr(zip_entry(dll_name, seconds), inputs["dll"], compresslevel=9)
        archive.writestr(zip_entry("README.txt", seconds), texts["readme"], compresslevel=9)
        archive.writestr(zip_entry("LICENSE.txt", seconds), texts["license"], compresslevel=9)
    outputs = {dll_name: inputs["dll"], debug_name: inputs["debug_file"], zip_name: archive_bytes.getvalue()}
    sums = "".join(f"{hashlib.sha256(outputs[name]).hexdigest()}  {name}\n" for name in (dll_name, zip_name))
    outputs["SHA256SUMS"] = sums.encode("utf-8")

    for name in outputs:
        if os.path.isdir(os.path.join(out_dir, name)):
            raise BadInput(f"--out-dir {out_dir} holds a folder {name} where a file of the release goes")

    try:
        output_folder.claim(out_dir, MARKER, MARKER_TEXT)
        for name, data in outputs.items():
            with open(os.path.join(out_dir, name), "wb") as f:
                f.write(data)
    except OSError as error:
        raise BadInput(f"--out-dir {out_dir}: cannot write there: {bounded_file.reason(error)}") from None
    return 0


if __name__ == "__main__":
    run(main, "tools/release/package.py", __doc__)
