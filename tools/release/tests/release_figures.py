#!/usr/bin/python3
"""The sizes that docs/release.md and BENCHMARKS.md give for the DLL as it ships, held to
the DLL as built: each figure is in KB (1024 bytes), rounded to the nearest whole one.
docs/release.md: the release table's "stripped: N KB, of which M KB are the skin" (the
skin is the .rsrc section). BENCHMARKS.md, "Size of the release": "stripped: N KB", and each
row of its table, whose first cell names one section or several (their sizes added up)
and whose second gives their size in memory.

usage: tools/release/tests/release_figures.py DLL SOURCE_DIR
  DLL         the release DLL as built
  SOURCE_DIR  the top of the tree"""

import os
import re
import sys

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import bounded_file  # noqa: E402
import debug_link  # noqa: E402
from tool_main import operands, report, run  # noqa: E402


def kb(size):
    return (size + 512) // 1024


def section_sizes(pe):
    return {debug_link.section_name(pe, section): section.Misc_VirtualSize for section in pe.sections}


def size_of_release(text):
    """The text of BENCHMARKS.md's section "Size of the release", up to the next heading."""
    found = re.search(r"^## Size of the release\n(.*?)(?=^## |\Z)", text, re.MULTILINE | re.DOTALL)
    return found.group(1) if found else None


def main(argv):
    dll, source = operands(argv, "the release DLL", "the top of the tree")
    print(f"release_figures: {dll} against {source}/docs/release.md and {source}/BENCHMARKS.md")
    data = bounded_file.read(dll, bounded_file.DLL)
    file_size = len(data)
    sections = section_sizes(pefile.PE(data=data))
    print(f"  the DLL: {file_size} bytes, {kb(file_size)} KB; its sections in memory: "
          + ", ".join(f"{name} {size}" for name, size in sections.items()))
    faults = []

    def held(where, what, stated, size):
        if stated != kb(size):
            faults.append(f"{where}: {what} is {stated} KB, but the DLL's is {size} bytes: write {kb(size)} KB")

    release = bounded_file.read_text(os.path.join(source, "docs", "release.md"), bounded_file.README)
    found = re.search(r"stripped: (\d+) KB, of which (\d+) KB are the skin", release)
    if found is None:
        faults.append('docs/release.md: no "stripped: N KB, of which M KB are the skin"')
    else:
        held("docs/release.md", "the DLL", int(found.group(1)), file_size)
        held("docs/release.md", "the skin (.rsrc)", int(found.group(2)), sections.get(".rsrc", 0))

    part = size_of_release(bounded_file.read_text(os.path.join(source, "BENCHMARKS.md"), bounded_file.README))
    if part is None:
        faults.append('BENCHMARKS.md: no section "Size of the release"')
        part = ""
    found = re.search(r"stripped[^:\n]*: (\d+) KB", part)
    if found is None:
        faults.append('BENCHMARKS.md, "Size of the release": no "stripped: N KB"')
    else:
        held("BENCHMARKS.md", "the DLL", int(found.group(1)), file_size)
    rows = re.findall(r"^\| ([^|]*`[^|]*) \| (\d+) KB \|", part, re.MULTILINE)
    if not rows:
        faults.append('BENCHMARKS.md, "Size of the release": no row of sections with their size in KB')
    for cell, stated in rows:
        names = re.findall(r"`([^`]+)`", cell)
        unknown = [name for name in names if name not in sections]
        if unknown:
            faults.append(f"BENCHMARKS.md: the row of {', '.join(names)} names sections the DLL lacks: {unknown}")
            continue
        held("BENCHMARKS.md", "the row of " + ", ".join(names), int(stated), sum(sections[name] for name in names))
    return report(faults, "release figures")


if __name__ == "__main__":
    run(main, "tools/release/tests/release_figures.py", __doc__)
