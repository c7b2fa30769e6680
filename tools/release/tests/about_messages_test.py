#!/usr/bin/python3
"""The musicians' README.txt explains every message that the About window can show:
each piece of text that machine/about_text.cpp writes (every string literal of three
words or more, or that starts with a capital letter, adjacent literals joined as the
compiler joins them) stands in README.txt, line ends and runs of blanks read as one blank, letter case as written.
Its leading blanks and punctuation and its line end are not part of the piece, so
that ", newer than this machine: it was read as version " matches the README's
"newer than this machine: it was read as version 1000".

usage: tools/release/tests/about_messages_test.py SOURCE_DIR
  SOURCE_DIR  the top of the tree"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import operands, report, run  # noqa: E402

# A C string literal with the escapes the About text uses; the blanks between two
# literals, which join them into one.
LITERAL = r'"((?:[^"\\\n]|\\.)*)"'
JOINED = re.compile(LITERAL + r"(?:\s*" + LITERAL + r")*")
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def unescape(body):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), body)


def without_comments(code):
    """The code without // comments, whose quotes are prose, not text the window shows."""
    return re.sub(r"//[^\n]*", "", code)


def pieces(code):
    """Every run of adjacent string literals of the code, joined and unescaped."""
    found = []
    for run in JOINED.finditer(without_comments(code)):
        found.append("".join(unescape(body) for body in re.findall(LITERAL, run.group(0))))
    return found


def one_line(text):
    return " ".join(text.split())


def main(argv):
    source, = operands(argv, "the top of the tree")
    code_path = os.path.join(source, "machine", "about_text.cpp")
    readme_path = os.path.join(source, "tools", "release", "README.txt")
    print(f"about_messages: the texts of {code_path} against {readme_path}")
    code = bounded_file.read_text(code_path, bounded_file.SOURCE_FILE)
    readme = one_line(bounded_file.read_text(readme_path, bounded_file.README))

    faults = []
    checked = 0
    for piece in pieces(code):
        text = one_line(piece).lstrip(",.:; ")
        if len(text.split()) < 3 and not text[:1].isupper():
            continue  # the bits of a count or a list ("no ", " more"), not a message of their own
        checked += 1
        if text not in readme:
            faults.append(f"README.txt does not explain the About window's {text!r}")
    if checked == 0:
        faults.append(f"no text of the About window found in {code_path}: the test reads nothing")
    return report(faults, "About messages", f"{checked} texts held")


if __name__ == "__main__":
    run(main, "tools/release/tests/about_messages_test.py", __doc__)
