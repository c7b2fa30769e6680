#!/usr/bin/python3
"""Runs the command examples of READMEs and guides as they are written, checks that
each prints what the file shows under it, and that every relative link of the files
leads somewhere.

usage: tools/build/readme_examples.py [--seconds N] [FILE.md...]
  --seconds N  the time each command has (default 60)
  FILE.md      the files, read in the order given (default README.md)
An example is a fenced block whose lines starting with "$ " are commands; the lines
up to the next command or the end of the block are what the command prints, its
standard output and error together. Each command runs with sh from the folder where
this tool was started (make check-readme starts it at the top of the tree); an
example that ends in "(exit N)" must give that exit status, the others 0. Each
command has 60 seconds (--seconds) and may print 1 MiB: past either it is stopped,
with everything it started, and fails, named with its line. A link outside code,
[text](path) or [text](path#heading), must lead to a file or folder, counted from
the folder of the file that holds it, and its #heading to a heading of that Markdown
file, as GitHub names a heading's anchor; a link with a scheme (https:) is not
followed. It ends with one line for each file it ran, and the sum.
Exit status 0 when every example holds and every link leads somewhere; 1 when one
does not, or for a file it cannot take (no such file, a folder, a binary file, one
larger than 16 MiB, no example in any file given); 2 for a wrong call."""

import os
import re
import selectors
import signal
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import bounded_file  # noqa: E402
from tool_main import BadInput, UsageError, run  # noqa: E402

FENCE = re.compile(r"^```")
EXIT = re.compile(r"^\(exit (\d+)\)$")
# What one example may take: no example of these files comes near either.
EXAMPLE_SECONDS = 60
EXAMPLE_OUTPUT = bounded_file.MiB
EXAMPLE_AFTERMATH = 2
SHOWN_LINES = 60
SHOWN_WIDTH = 300


def examples(text):
    """(line number, command, expected lines, exit status) for each "$ " command inside
    a fence; the fence's end ends its last example."""
    result = []
    inside = False
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
            current = None
            continue
        if not inside:
            continue
        if line.startswith("$ "):
            current = (number, line[2:], [], [0])
            result.append(current)
        elif current is not None:
            exit_status = EXIT.match(line)
            if exit_status:
                current[3][0] = int(exit_status.group(1))
            else:
                current[2].append(line)
    return [(number, command, expected, status[0]) for number, command, expected, status in result]


# A link of Markdown, [text](target) or [text](target "title"), and an inline code
# span, whose brackets are text, not a link.
LINK = re.compile(r"\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
CODE_SPAN = re.compile(r"`[^`\n]*`")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def outside_fences(text):
    """(line number, line) for each line of the text that is not inside a fence."""
    inside = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
        elif not inside:
            yield number, line


def links(text):
    """(line number, target) for each link of the text, outside fences and code spans;
    a link's text may go on over the next line."""
    lines = [""] * len(text.splitlines())
    for number, line in outside_fences(text):
        lines[number - 1] = CODE_SPAN.sub("", line)
    prose = "\n".join(lines)
    return [(prose.count("\n", 0, match.start()) + 1, match.group(1)) for match in LINK.finditer(prose)]


def anchors(text):
    """The anchors that GitHub gives the headings of a Markdown text: the heading's
    words in lower case, links read as their text, every character but letters,
    digits, "-", "_" and blanks left out, each blank a "-"; a repeated anchor has
    "-1", "-2" after it."""
    found = set()
    for _, line in outside_fences(text):
        heading = HEADING.match(line)
        if heading is None:
            continue
        words = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading.group(1)).lower()
        anchor = re.sub(r"[^\w\- ]", "", words).replace(" ", "-")
        repeated = anchor
        count = 0
        while repeated in found:
            count += 1
            repeated = f"{anchor}-{count}"
        found.add(repeated)
    return found


def broken(target, readme, text):
    """Why the link target of the file readme (whose text is text) leads nowhere, or None."""
    path, _, anchor = target.partition("#")
    path = urllib.parse.unquote(path)
    if not path:
        return None if urllib.parse.unquote(anchor) in anchors(text) else f"no heading #{anchor} in {readme}"
    full = os.path.join(os.path.dirname(readme), path)
    if not os.path.exists(full):
        return "no such file"
    if not anchor:
        return None
    if not path.endswith(".md") or not os.path.isfile(full):
        return f"#{anchor} after a file that is not Markdown: it has no headings to lead to"
    try:
        heads = anchors(bounded_file.read_text(full, bounded_file.README))
    except BadInput as error:
        return str(error)
    return None if urllib.parse.unquote(anchor) in heads else f"no heading #{anchor} in {path}"


def shown(lines):
    """Lines for a failure's report, indented: at most SHOWN_LINES of them, each cut
    at SHOWN_WIDTH characters, so that a command that printed a flood shows its start."""
    text = "".join(f"    {line[:SHOWN_WIDTH]}{' ...' if len(line) > SHOWN_WIDTH else ''}\n"
                   for line in lines[:SHOWN_LINES])
    if len(lines) > SHOWN_LINES:
        text += f"    ... and {len(lines) - SHOWN_LINES} more lines\n"
    return text


def run_example(command, folder, seconds):
    """Runs the command in a session of its own, so that everything it starts can be
    stopped with it: (exit status, its output, None), or (None, its output so far,
    why it was stopped). What it left running after it ended is stopped too, once
    it has had EXAMPLE_AFTERMATH seconds to close its output."""
    process = subprocess.Popen(["sh", "-c", command], cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, start_new_session=True)
    deadline = time.monotonic() + seconds
    output = bytearray()
    stopped = None
    try:
        with selectors.DefaultSelector() as selector:
            selector.register(process.stdout, selectors.EVENT_READ)
            while True:
                if process.poll() is not None:
                    deadline = min(deadline, time.monotonic() + EXAMPLE_AFTERMATH)
                left = deadline - time.monotonic()
                if left <= 0:
                    if process.poll() is None:
                        stopped = f"it ran out of time: stopped after {seconds} s, the limit of each example"
                    break
                if not selector.select(timeout=min(left, 0.5)):
                    continue
                chunk = os.read(process.stdout.fileno(), 65536)
                if not chunk:
                    break
                output += chunk
                if len(output) > EXAMPLE_OUTPUT:
                    stopped = (f"it printed more than {bounded_file.in_words(EXAMPLE_OUTPUT)}, the limit of each "
                               "example: stopped")
                    break
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        process.stdout.close()
        status = process.wait()
    text = bytes(output[:EXAMPLE_OUTPUT]).decode("utf-8", "replace")
    return (None if stopped else status), text, stopped


def main(argv):
    args = argv[1:]
    seconds = EXAMPLE_SECONDS
    if args[:1] == ["--seconds"]:
        if len(args) < 2 or not args[1].isdigit() or not args[1].isascii() or not 0 < int(args[1]) <= 86400:
            raise UsageError("--seconds needs a whole number of seconds from 1 to 86400 after it")
        seconds = int(args[1])
        args = args[2:]
    for arg in args:
        if arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
    readmes = args or ["README.md"]
    # Every file is read, and found to hold an example, before any command runs.
    texts = [bounded_file.read_text(readme, bounded_file.README) for readme in readmes]
    found = [examples(text) for text in texts]
    if not any(found):
        if len(readmes) == 1:
            raise BadInput(f"{readmes[0]} holds no example (a fenced line starting with \"$ \")")
        raise BadInput(f"none of {', '.join(readmes)} holds an example (a fenced line starting with \"$ \")")

    folder = os.getcwd()
    faults = 0
    dead = 0
    linked = 0
    ran = []
    for readme, text, its_examples in zip(readmes, texts, found):
        for number, command, expected, status in its_examples:
            returncode, printed, stopped = run_example(command, folder, seconds)
            seen = printed.splitlines()
            if stopped is None and seen == expected and returncode == status:
                print(f"held: {readme}:{number}: $ {command}", flush=True)
                continue
            faults += 1
            print(f"FAILED: {readme}:{number}: $ {command}")
            if stopped is not None:
                print(f"  {stopped}")
            elif returncode != status:
                print(f"  exit status {returncode}, the file gives {status}")
            if seen != expected:
                print(f"  {readme} shows:")
                print(shown(expected), end="")
                print("  the command printed:")
                print(shown(seen), end="")
        its_links = [(number, target) for number, target in links(text) if not SCHEME.match(target)]
        linked += len(its_links)
        for number, target in its_links:
            why = broken(target, readme, text)
            if why is not None:
                dead += 1
                print(f"BROKEN LINK: {readme}:{number}: {target}: {why}")
        ran.append(f"ran {readme}: {len(its_examples)} example{'' if len(its_examples) == 1 else 's'}, "
                   f"{len(its_links)} link{'' if len(its_links) == 1 else 's'}")
    for line in ran:
        print(line)
    examples_run = sum(len(its_examples) for its_examples in found)
    print(f"README examples: {'FAILED' if faults or dead else 'PASSED'}, "
          f"{examples_run} example{'' if examples_run == 1 else 's'} in "
          f"{len(readmes)} file{'' if len(readmes) == 1 else 's'}, {faults} failed; {linked} links, {dead} broken")
    return 1 if faults or dead else 0


if __name__ == "__main__":
    run(main, "tools/build/readme_examples.py", __doc__)
