#!/usr/bin/python3
"""Checks the built module file as the host and Windows see it: a 32-bit i386
image that exports exactly GetInfo and CreateMachine, imports only from Windows'
own libraries and no resource-loading function, and carries exactly one resource,
the "SKIN" bitmap. And as it ships: at most 64 KiB, stripped, with a debug link to
its .debug file, and no time of the build in it. When the .debug file lies beside
it, its CRC-32 must be the link's, and its symbols show that nothing in the module
can raise an exception or format text; without it that check does not run, and the
verdict says so.

usage: tools/release/check_dll.py [--with-debug] MODULE.dll
  --with-debug  the .debug file must lie beside the DLL: without it the check fails
Exit status 0 when every check holds, 1 on any fault or for a file it cannot read
as a DLL, 2 for a wrong call."""

import os
import struct
import sys

try:
    import pefile
except ImportError:
    sys.exit("check_dll.py: the Python module pefile is missing: install python3-pefile (make runs tools/build/setup.sh)")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bounded_file  # noqa: E402
import debug_link  # noqa: E402
from tool_main import BadInput, UsageError, report, run  # noqa: E402

# Libraries that every Windows installation has; the module must bring no runtime of its own.
SYSTEM_LIBRARIES = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll", "ntdll.dll",
}

# The module carries its skin for the host to load; it never opens a resource itself.
RESOURCE_LOADERS = (
    "FindResource", "LoadResource", "LockResource", "SizeofResource", "LoadBitmap", "LoadImage",
    "EnumResource", "LoadString", "LoadIcon", "LoadCursor", "LoadMenu", "LoadAccelerators",
    "CreateDialog", "DialogBox",
)

RT_BITMAP = 2
LANG_GERMAN_GERMANY = 1031
# BITMAPINFOHEADER: size, width, height, planes, bits, compression, image size,
# horizontal and vertical resolution, colours used and important.
SKIN_HEADER = (40, 100, 50, 1, 24, 0, 15000, 2835, 2835, 0, 0)
SKIN_HEADER_FIELDS = ("header size", "width", "height", "planes", "bits per pixel", "compression",
                      "image size", "horizontal resolution", "vertical resolution", "colours used",
                      "colours important")
SKIN_BYTES = 15040

RELEASE_LIMIT = 64 * 1024

# What pefile and the reading of its structures raise on bytes that no linker wrote.
UNREADABLE = (pefile.PEFormatError, struct.error, IndexError, ValueError, AttributeError, TypeError, KeyError,
              OverflowError)

# Runtime functions that must not be linked in, by their COFF names (with the leading
# underscore of i386 symbols): the machine raises and catches nothing, and shows no text.
FORBIDDEN_RUNTIME = {
    "___cxa_allocate_exception": "raises C++ exceptions",
    "___cxa_throw": "raises C++ exceptions",
    "__Unwind_RaiseException": "unwinds the stack for an exception",
    "___gxx_personality_v0": "catches C++ exceptions",
    "___cxa_begin_catch": "catches C++ exceptions",
    "___mingw_pformat": "formats text (the printf family)",
    "___cxa_demangle": "prints the names of types",
    "__ZNSt6locale5classicEv": "carries locales (iostreams)",
}


def text(raw):
    """A name from the file, whatever bytes it holds."""
    return (raw or b"").decode("ascii", "backslashreplace")


def check(path, data, with_debug):
    """The faults, and the checks that could not run."""
    faults = []
    pe = pefile.PE(data=data)

    if pe.FILE_HEADER.Machine != 0x14C:
        faults.append(f"machine type: expected 0x14c (i386), seen {pe.FILE_HEADER.Machine:#x}")
    if pe.OPTIONAL_HEADER.Magic != 0x10B:
        faults.append(f"optional header: expected PE32 (0x10b), seen {pe.OPTIONAL_HEADER.Magic:#x}")
    if not pe.is_dll():
        faults.append("the file is not marked as a DLL")

    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    names = sorted(text(symbol.name) for symbol in exports.symbols) if exports else []
    if names != ["CreateMachine", "GetInfo"]:
        faults.append(f"exports: expected exactly CreateMachine and GetInfo, seen {names}")

    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        library = text(entry.dll)
        if library.lower() not in SYSTEM_LIBRARIES:
            faults.append(f"imports from {library}, which is not one of Windows' own libraries")
        for imported in entry.imports:
            name = text(imported.name)
            if name.startswith(RESOURCE_LOADERS):
                faults.append(f"imports the resource-loading function {library}!{name}")

    faults += check_resources(pe)
    release_faults, not_run = check_release(path, len(data), pe, with_debug)
    return faults + release_faults, not_run


def check_release(path, size, pe, with_debug):
    faults = []
    not_run = []
    if size > RELEASE_LIMIT:
        faults.append(f"size: {size} bytes, above the limit of {RELEASE_LIMIT}")

    names = [debug_link.section_name(pe, section) for section in pe.sections]
    debug_sections = [name for name in names if name.startswith(".debug")]
    if debug_sections:
        faults.append(f"not stripped: it carries the debug sections {debug_sections}")
    if pe.FILE_HEADER.NumberOfSymbols:
        faults.append(f"not stripped: it carries {pe.FILE_HEADER.NumberOfSymbols} symbols")

    link = debug_link.read(pe)
    expected_name = os.path.basename(path) + ".debug"
    if link is None:
        faults.append(f"no debug link: expected one to {expected_name}")
    else:
        name, crc = link
        if name != expected_name:
            faults.append(f"debug link: expected {expected_name}, seen {name}")
        beside = os.path.join(os.path.dirname(path), os.path.basename(name) or expected_name)
        if os.path.isfile(beside):
            debug_data = bounded_file.read(beside, bounded_file.DEBUG_FILE)
            if debug_link.crc(debug_data) != crc:
                faults.append(f"debug link: {beside} is not this DLL's: its CRC-32 differs from the link's")
            else:
                linked = coff_symbols(debug_data)
                if linked is None:
                    faults.append(f"{beside} holds no symbol table that can be read")
                for symbol, what in FORBIDDEN_RUNTIME.items():
                    if linked and symbol in linked:
                        faults.append(f"the runtime's {symbol[1:]} is linked in, which {what}")
        elif with_debug:
            faults.append(f"no {os.path.basename(beside)} beside the DLL, which --with-debug asks for: "
                          "the check that nothing in it can raise an exception or format text cannot run")
        else:
            not_run.append(f"that nothing in the module can raise an exception or format text: no "
                           f"{os.path.basename(beside)} beside it, whose symbols show it (make dist puts it there)")

    stamps = {"PE header": pe.FILE_HEADER.TimeDateStamp}
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        stamps["export directory"] = pe.DIRECTORY_ENTRY_EXPORT.struct.TimeDateStamp
    if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        stamps["resource directory"] = pe.DIRECTORY_ENTRY_RESOURCE.struct.TimeDateStamp
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        stamps[f"import of {text(entry.dll)}"] = entry.struct.TimeDateStamp
    for where, stamp in stamps.items():
        if stamp != 0:
            faults.append(f"time stamp in the {where}: expected 0, seen {stamp:#x}")
    return faults, not_run


def coff_symbols(data):
    """The names in a PE file's COFF symbol table (which the .debug file keeps), or
    None when the file holds none that lies within it."""
    try:
        pe = pefile.PE(data=data, fast_load=True)
    except pefile.PEFormatError:
        return None
    table, count = pe.FILE_HEADER.PointerToSymbolTable, pe.FILE_HEADER.NumberOfSymbols
    strings = table + 18 * count
    if table == 0 or strings > len(data):
        return None
    names = set()
    index = 0
    while index < count:
        record = table + 18 * index
        short, aux = data[record:record + 8], data[record + 17]
        if short[:4] == b"\0\0\0\0":
            start = strings + struct.unpack_from("<I", data, record + 4)[0]
            end = data.find(b"\0", start)
            short = data[start:end if end >= 0 else len(data)]
        names.add(bytes(short).rstrip(b"\0").decode("ascii", "replace"))
        index += 1 + aux
    return names


def check_resources(pe):
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    if root is None:
        return ["the file carries no resources; expected the SKIN bitmap"]
    leaves = []
    for kind in root.entries:
        for name in getattr(getattr(kind, "directory", None), "entries", []):
            for language in getattr(getattr(name, "directory", None), "entries", []):
                leaves.append((kind, name, language))
    if len(leaves) != 1:
        described = [(k.id or str(k.name), n.id or str(n.name), l.id) for k, n, l in leaves]
        return [f"resources: expected exactly one, seen {len(leaves)}: {described}"]

    faults = []
    kind, name, language = leaves[0]
    if getattr(language, "data", None) is None:
        return ["the one resource holds no data entry"]
    if kind.id != RT_BITMAP:
        faults.append(f"resource type: expected {RT_BITMAP} (bitmap), seen {kind.id or kind.name}")
    if name.name is None or str(name.name) != "SKIN":
        faults.append(f"resource name: expected \"SKIN\", seen {name.id if name.name is None else str(name.name)!r}")
    if language.id != LANG_GERMAN_GERMANY:
        faults.append(f"resource language: expected {LANG_GERMAN_GERMANY}, seen {language.id}")

    data_entry = language.data.struct
    if data_entry.Size != SKIN_BYTES:
        faults.append(f"SKIN size: expected {SKIN_BYTES} bytes, seen {data_entry.Size}")
    data = pe.get_data(data_entry.OffsetToData, data_entry.Size)
    if len(data) < 40:
        return faults + ["SKIN holds no bitmap header"]
    header = struct.unpack_from("<IiiHHIIiiII", data)
    for field, expected, seen in zip(SKIN_HEADER_FIELDS, SKIN_HEADER, header):
        if expected != seen:
            faults.append(f"SKIN {field}: expected {expected}, seen {seen}")
    return faults


def main(argv):
    args = argv[1:]
    with_debug = "--with-debug" in args
    words = [arg for arg in args if arg != "--with-debug"]
    for arg in words:
        if arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
    if len(args) - len(words) > 1:
        raise UsageError("--with-debug is given twice")
    if len(words) != 1:
        raise UsageError("give one DLL" if not words else f"give one DLL, not {len(words)}")
    path = words[0]
    data = bounded_file.read(path, bounded_file.DLL)
    try:
        faults, not_run = check(path, data, with_debug)
    except UNREADABLE as error:
        cause = " ".join(f"{error}".split())[:200] if isinstance(error, pefile.PEFormatError) else \
            "its headers and tables do not hold together"
        raise BadInput(f"{path} is not a Windows DLL ({cause})") from None
    for check_name in not_run:
        print(f"not checked: {check_name}")
    return report(faults, "module file", *([f"{len(not_run)} check not run"] if not_run else []))


if __name__ == "__main__":
    run(main, "tools/release/check_dll.py", __doc__)
