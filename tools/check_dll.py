#!/usr/bin/python3
"""Checks the built module file as the host and Windows see it: a 32-bit i386
image that exports exactly GetInfo and CreateMachine, imports only from Windows'
own libraries and no resource-loading function, and carries exactly one resource,
the "SKIN" bitmap. And as it ships: at most 64 KiB, stripped, with a debug link to
its .debug file, and no time of the build in it. When the .debug file lies beside
it, its CRC-32 must be the link's, and its symbols show that nothing in the module
can raise an exception or format text.

usage: tools/check_dll.py MODULE.dll
Exit status 0 when every check holds, 1 on any fault, 2 for bad input."""

import os
import struct
import sys

try:
    import pefile
except ImportError:
    sys.exit("check_dll.py: the Python module pefile is missing: install python3-pefile (make runs tools/setup.sh)")

import debug_link
from tool_main import BadInput, UsageError, input_file, report, run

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


def check(path):
    faults = []
    pe = pefile.PE(path)

    if pe.FILE_HEADER.Machine != 0x14C:
        faults.append(f"machine type: expected 0x14c (i386), seen {pe.FILE_HEADER.Machine:#x}")
    if pe.OPTIONAL_HEADER.Magic != 0x10B:
        faults.append(f"optional header: expected PE32 (0x10b), seen {pe.OPTIONAL_HEADER.Magic:#x}")
    if not pe.is_dll():
        faults.append("the file is not marked as a DLL")

    exports = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    names = sorted((symbol.name or b"").decode() for symbol in exports.symbols) if exports else []
    if names != ["CreateMachine", "GetInfo"]:
        faults.append(f"exports: expected exactly CreateMachine and GetInfo, seen {names}")

    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        library = entry.dll.decode()
        if library.lower() not in SYSTEM_LIBRARIES:
            faults.append(f"imports from {library}, which is not one of Windows' own libraries")
        for imported in entry.imports:
            name = (imported.name or b"").decode()
            if name.startswith(RESOURCE_LOADERS):
                faults.append(f"imports the resource-loading function {library}!{name}")

    faults += check_resources(pe)
    faults += check_release(path, pe)
    return faults


def check_release(path, pe):
    faults = []
    size = os.path.getsize(path)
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
        beside = os.path.join(os.path.dirname(path), name)
        if os.path.isfile(beside):
            if debug_link.crc_of(beside) != crc:
                faults.append(f"debug link: {beside} is not this DLL's: its CRC-32 differs from the link's")
            else:
                linked = coff_symbols(beside)
                for symbol, what in FORBIDDEN_RUNTIME.items():
                    if symbol in linked:
                        faults.append(f"the runtime's {symbol[1:]} is linked in, which {what}")

    stamps = {"PE header": pe.FILE_HEADER.TimeDateStamp}
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        stamps["export directory"] = pe.DIRECTORY_ENTRY_EXPORT.struct.TimeDateStamp
    if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        stamps["resource directory"] = pe.DIRECTORY_ENTRY_RESOURCE.struct.TimeDateStamp
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        stamps[f"import of {entry.dll.decode()}"] = entry.struct.TimeDateStamp
    for where, stamp in stamps.items():
        if stamp != 0:
            faults.append(f"time stamp in the {where}: expected 0, seen {stamp:#x}")
    return faults


def coff_symbols(path):
    """The names in a PE file's COFF symbol table (which the .debug file keeps)."""
    pe = pefile.PE(path, fast_load=True)
    data = pe.__data__
    table, count = pe.FILE_HEADER.PointerToSymbolTable, pe.FILE_HEADER.NumberOfSymbols
    strings = table + 18 * count
    names = set()
    index = 0
    while index < count:
        record = table + 18 * index
        short, aux = data[record:record + 8], data[record + 17]
        if short[:4] == b"\0\0\0\0":
            start = strings + struct.unpack_from("<I", data, record + 4)[0]
            short = data[start:data.find(b"\0", start)]
        names.add(bytes(short).rstrip(b"\0").decode("ascii", "replace"))
        index += 1 + aux
    return names


def check_resources(pe):
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    if root is None:
        return ["the file carries no resources; expected the SKIN bitmap"]
    leaves = []
    for kind in root.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                leaves.append((kind, name, language))
    if len(leaves) != 1:
        described = [(k.id or str(k.name), n.id or str(n.name), l.id) for k, n, l in leaves]
        return [f"resources: expected exactly one, seen {len(leaves)}: {described}"]

    faults = []
    kind, name, language = leaves[0]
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
    for arg in args:
        if arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
    if len(args) != 1:
        raise UsageError("give one DLL" if not args else f"give one DLL, not {len(args)}")
    path = input_file(args[0], "a DLL")
    try:
        faults = check(path)
    except OSError as error:
        raise BadInput(f"{path}: cannot read it: {error.strerror or error}") from None
    except pefile.PEFormatError as error:
        raise BadInput(f"{path} is not a Windows DLL ({error})") from None
    return report(faults, "module file")


if __name__ == "__main__":
    run(main, "tools/check_dll.py", __doc__)
