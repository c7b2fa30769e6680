"""The debug link of a stripped PE file: the name of the file that holds its debug
information, and the CRC-32 of that file's bytes, in the .gnu_debuglink section
that objcopy --add-gnu-debuglink writes."""

import struct
import zlib

import bounded_file

SECTION = ".gnu_debuglink"


def section_name(pe, section):
    """A section's name; names longer than 8 bytes stand in the COFF string table as /OFFSET."""
    raw = section.Name.rstrip(b"\0")
    if not raw.startswith(b"/") or not raw[1:].isdigit():
        return raw.decode("ascii", "replace")
    strings = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    start = strings + int(raw[1:])
    end = pe.__data__.find(b"\0", start)
    if end < 0:
        end = start
    return bytes(pe.__data__[start:end]).decode("ascii", "replace")


def read(pe):
    """(file name, CRC-32) of the debug link, or None when the file has none."""
    for section in pe.sections:
        if section_name(pe, section) != SECTION:
            continue
        data = section.get_data()[:section.Misc_VirtualSize or section.SizeOfRawData]
        name_end = data.find(b"\0")
        crc_at = (name_end + 4) & ~3  # the name, its zero, padded to four bytes
        if name_end < 0 or len(data) < crc_at + 4:
            return None
        return data[:name_end].decode("utf-8", "replace"), struct.unpack_from("<I", data, crc_at)[0]
    return None


def crc(data):
    return zlib.crc32(data) & 0xFFFFFFFF


def crc_of(path):
    """The CRC-32 of a .debug file, read through the bounded reader."""
    return crc(bounded_file.read(path, bounded_file.DEBUG_FILE))
