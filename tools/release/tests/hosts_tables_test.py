#!/usr/bin/python3
"""The Hosts table of README.md, the whole cells of docs/hosts.md and the shorter
table of the musicians' README.txt say the same: the same hosts in the same order,
the same columns, and in each cell the same verdict (yes, no, not needed, not
tried), which README.md's cell opens with, docs/hosts.md's item opens with after its
column's name, and README.txt's cell holds before its note's number. Letters with
accents count as without (README.txt is ASCII: "Buze" for "Buzé").

usage: tools/release/tests/hosts_tables_test.py SOURCE_DIR
  SOURCE_DIR  the top of the tree"""

import os
import re
import sys
import unicodedata

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import operands, report, run  # noqa: E402

VERDICT = re.compile(r"(yes|no|not needed|not tried)\b")


def plain(text):
    return "".join(c for c in unicodedata.normalize("NFKD", text) if not unicodedata.combining(c))


def markdown_table(text):
    """The rows of the first table under "## Hosts", each a list of cells, header first."""
    part = re.search(r"^## Hosts\n(.*?)(?=^## |\Z)", text, re.MULTILINE | re.DOTALL)
    if part is None:
        return None
    rows = [line for line in part.group(1).splitlines() if line.startswith("|")]
    cells = [[cell.strip() for cell in re.split(r"(?<!\\)\|", row)[1:-1]] for row in rows]
    return [row for row in cells if not all(set(cell) <= {"-", ":"} for cell in row)]


def host_sections(text):
    """(host, [(column, cell)]) for each "## HOST" section of docs/hosts.md, from the
    items "- COLUMN: CELL" that open its lines; an item's own lines after the first
    belong to its cell."""
    sections = []
    for part in re.finditer(r"^## ([^\n]+)\n(.*?)(?=^## |\Z)", text, re.MULTILINE | re.DOTALL):
        items = re.findall(r"^- ([^:\n]+): (.*)$", part.group(2), re.MULTILINE)
        sections.append((part.group(1).strip(), items))
    return sections


def text_table(text):
    """The rows of the table under "Hosts" in README.txt: its columns where the
    dashes under the heading stand, the rows after them up to a blank line."""
    part = re.search(r"^Hosts\r?\n-+\r?\n(.*?)(?=^\S[^\n]*\r?\n-+\r?\n|\Z)", text, re.MULTILINE | re.DOTALL)
    if part is None:
        return None
    lines = part.group(1).splitlines()
    rule = next((i for i, line in enumerate(lines) if re.fullmatch(r"\s*-+(\s+-+)+\s*", line)), None)
    if rule is None:
        return None
    spans = [m.span() for m in re.finditer(r"-+", lines[rule])]
    rows = []
    for line in lines[rule + 1:]:
        if not line.strip():
            break
        ends = [start for start, _ in spans[1:]] + [len(line)]
        rows.append([line[start:end].strip() for (start, _), end in zip(spans, ends)])
    return len(spans), rows


def main(argv):
    source, = operands(argv, "the top of the tree")
    readme_md = bounded_file.read_text(os.path.join(source, "README.md"), bounded_file.README)
    readme_txt = bounded_file.read_text(os.path.join(source, "tools", "release", "README.txt"), bounded_file.README)
    hosts_md = bounded_file.read_text(os.path.join(source, "docs", "hosts.md"), bounded_file.README)
    print(f"hosts tables: {source}/README.md against {source}/docs/hosts.md and {source}/tools/release/README.txt")
    faults = []
    long_table = markdown_table(readme_md)
    short_table = text_table(readme_txt)
    if not long_table or len(long_table) < 2:
        return report(["README.md: no table under \"## Hosts\""], "hosts tables")
    if short_table is None or not short_table[1]:
        return report(["README.txt: no table under \"Hosts\""], "hosts tables")
    header, rows = long_table[0], long_table[1:]
    columns, short_rows = short_table
    if columns != len(header):
        faults.append(f"README.txt's table has {columns} columns, README.md's {len(header)}: {header}")
    long_hosts = [plain(row[0].split(",")[0]) for row in rows]
    short_hosts = [plain(row[0]) for row in short_rows]
    if long_hosts != short_hosts:
        faults.append(f"the hosts differ: README.md has {long_hosts}, README.txt {short_hosts}")
    for long_row, short_row in zip(rows, short_rows):
        host = plain(long_row[0].split(",")[0])
        for column, (long_cell, short_cell) in enumerate(zip(long_row[1:], short_row[1:]), 1):
            opened = VERDICT.match(long_cell)
            said = re.sub(r"\s*\(\d+\)$", "", short_cell)
            if opened is None:
                faults.append(f"README.md, {host}, {header[column]}: the cell opens with no verdict: {long_cell[:60]!r}")
            elif opened.group(1) != said:
                faults.append(f"{host}, {header[column]}: README.md says {opened.group(1)!r}, README.txt {said!r}")

    sections = host_sections(hosts_md)
    if [host for host, _ in sections] != [row[0] for row in rows]:
        faults.append(f"the hosts differ: README.md has {[row[0] for row in rows]}, "
                      f"docs/hosts.md's sections {[host for host, _ in sections]}")
    for row, (host, items) in zip(rows, sections):
        if [column for column, _ in items] != header[1:]:
            faults.append(f"docs/hosts.md, {host}: its items name {[column for column, _ in items]}, "
                          f"README.md's columns are {header[1:]}")
            continue
        for column, (long_cell, (_, whole_cell)) in enumerate(zip(row[1:], items), 1):
            opened, whole = VERDICT.match(long_cell), VERDICT.match(whole_cell)
            if whole is None:
                faults.append(f"docs/hosts.md, {host}, {header[column]}: the item opens with no verdict: "
                              f"{whole_cell[:60]!r}")
            elif opened is not None and opened.group(1) != whole.group(1):
                faults.append(f"{host}, {header[column]}: README.md says {opened.group(1)!r}, "
                              f"docs/hosts.md {whole.group(1)!r}")
    return report(faults, "hosts tables", f"{len(rows)} hosts")


if __name__ == "__main__":
    run(main, "tools/release/tests/hosts_tables_test.py", __doc__)
