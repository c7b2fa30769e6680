#!/usr/bin/python3
"""Makes the release: copies the DLL and its .debug file into the output folder and
writes there the zip for musicians (the DLL, README.txt with the version in place
of @VERSION@, and the licence as LICENSE.txt) and SHA256SUMS (the DLL and the zip). The same inputs give the same
bytes: the zip's entries are in a fixed order with fixed attributes, and they carry
the time of the last commit (SOURCE_DATE_EPOCH when it is set, else `git log -1` of
the source folder).

usage: tools/release/package.py --version VERSION --source-dir DIR --dll DLL --debug-file DEBUG
         --readme README.txt --license LICENSE --zip-name NAME.zip --out-dir DIR
Every option is needed. Each input is checked before the output folder is made.
Exit status 0 when the release is made, 2 for a wrong call or a missing input."""

import hashlib
import os
import shutil
import subprocess
import sys
import time
import types
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from tool_main import BadInput, UsageError, input_file, input_folder, run  # noqa: E402

OPTIONS = ("--version", "--source-dir", "--dll", "--debug-file", "--readme", "--license", "--zip-name", "--out-dir")

ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold
ZIP_FILE_MODE = 0o100644  # a plain file that its owner writes and everyone reads


def release_time(source_dir):
    """Seconds since 1970 of the last commit, as SOURCE_DATE_EPOCH gives it by convention."""
    stated = os.environ.get("SOURCE_DATE_EPOCH")
    if stated:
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


def musicians_text(path, version):
    """A text for musicians with Windows line ends, so that every Windows editor shows
    its lines; the version in place of @VERSION@."""
    with open(path, encoding="utf-8") as f:
        text = underlined(f.read().replace("\r\n", "\n").replace("@VERSION@", version))
    return text.replace("\n", "\r\n").encode("ascii")


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def parse(args):
    """The options' values by name, without the leading dashes."""
    values = {}
    index = 0
    while index < len(args):
        option = args[index]
        if option not in OPTIONS:
            raise UsageError(f"unknown option {option}" if option.startswith("-")
                             else f"unexpected argument {option}: every value follows its option")
        if index + 1 == len(args):
            raise UsageError(f"{option} needs a value after it")
        values[option[2:].replace("-", "_")] = args[index + 1]
        index += 2
    missing = [option for option in OPTIONS if option[2:].replace("-", "_") not in values]
    if missing:
        raise UsageError(f"give {' '.join(missing)}")
    return values


def main(argv):
    options = parse(argv[1:])
    for name, what in (("dll", "the DLL"), ("debug_file", "the .debug file"), ("readme", "the musicians' README"),
                       ("license", "the licence")):
        try:
            input_file(options[name], what)
        except BadInput as error:
            raise BadInput(f"--{name.replace('_', '-')} {error}") from None
    if not os.path.isdir(options["source_dir"]):
        raise BadInput(f"--source-dir {options['source_dir']}: no such folder")
    input_folder(options["out_dir"], "--out-dir")
    if os.path.basename(options["zip_name"]) != options["zip_name"]:
        raise BadInput(f"--zip-name {options['zip_name']} is a path: give the zip's file name alone")
    args = types.SimpleNamespace(**options)

    os.makedirs(args.out_dir, exist_ok=True)
    dll_name = os.path.basename(args.dll)
    dll = os.path.join(args.out_dir, dll_name)
    shutil.copyfile(args.dll, dll)
    shutil.copyfile(args.debug_file, os.path.join(args.out_dir, os.path.basename(args.debug_file)))

    seconds = release_time(args.source_dir)
    zip_path = os.path.join(args.out_dir, args.zip_name)
    with open(args.dll, "rb") as f:
        dll_bytes = f.read()
    with zipfile.ZipFile(zip_path, "w") as archive:
        archive.writestr(zip_entry(dll_name, seconds), dll_bytes, compresslevel=9)
        archive.writestr(zip_entry("README.txt", seconds), musicians_text(args.readme, args.version), compresslevel=9)
        archive.writestr(zip_entry("LICENSE.txt", seconds), musicians_text(args.license, args.version), compresslevel=9)

    with open(os.path.join(args.out_dir, "SHA256SUMS"), "w", encoding="utf-8", newline="\n") as sums:
        for path in (dll, zip_path):
            sums.write(f"{sha256(path)}  {os.path.basename(path)}\n")
    return 0


if __name__ == "__main__":
    run(main, "tools/release/package.py", __doc__)
