#!/usr/bin/python3
"""tools/build/readme_examples.py on READMEs of its own: an example that holds, one
whose output or exit status differs, one that runs out of its time (stopped with
everything it started: what it left running does nothing after), one that prints
without end; a README and a guide whose links lead to files, folders and headings,
or nowhere; and READMEs that cannot be read (a device, a huge file, a zero byte)
told in a line.

usage: tools/build/tests/readme_examples_test.py"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
from tool_main import operands, report, run  # noqa: E402

TOOL = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "readme_examples.py")


def links_held_and_broken(work, faults):
    """A README and a guide under docs/, run from the README's folder as make
    check-readme runs them: the guide's example runs there too; each link that leads
    nowhere is named with its line and fails the run, and none that leads somewhere
    or that is no link (in a fence, in a code span, with a scheme) is named."""
    tree = os.path.join(work, "tree")
    os.makedirs(os.path.join(tree, "docs"))
    with open(os.path.join(tree, "README.md"), "w", encoding="utf-8") as f:
        f.write("# The machine\n\n"
                "[guide](docs/guide.md) [part](docs/guide.md#wines-prefix-fuzz-bench) [folder](docs/)\n"
                "[no file](docs/gone.md) [no heading](docs/guide.md#nowhere) [here](#the-machine)\n"
                "`[code](code.md)` [web](https://example.org/x.md) [a link over\ntwo lines](#nor-here)\n\n"
                "```\n$ cat docs/guide.md | head -1\n# Guide\n```\n\n```\n[fenced](fenced.md)\n```\n")
    with open(os.path.join(tree, "docs", "guide.md"), "w", encoding="utf-8") as f:
        f.write("# Guide\n\n## Wine's prefix: `fuzz/`, `bench/`\n\n[back](../README.md#the-machine) "
                "[text](../README.md#top-of-a-text)\n\n```\n$ ls docs\nguide.md\n```\n")
    done = subprocess.run([sys.executable, TOOL, "README.md", "docs/guide.md"], capture_output=True, text=True,
                          cwd=tree)
    lines = done.stdout.splitlines()
    expected = ["BROKEN LINK: README.md:4: docs/gone.md: no such file",
                "BROKEN LINK: README.md:4: docs/guide.md#nowhere: no heading #nowhere in docs/guide.md",
                "BROKEN LINK: README.md:5: #nor-here: no heading #nor-here in README.md",
                "held: docs/guide.md:8: $ ls docs",
                "BROKEN LINK: docs/guide.md:5: ../README.md#top-of-a-text: no heading #top-of-a-text in ../README.md",
                "ran README.md: 1 example, 7 links",
                "ran docs/guide.md: 1 example, 2 links",
                "README examples: FAILED, 2 examples in 2 files, 0 failed; 9 links, 4 broken"]
    if [line for line in lines if not line.startswith("held: README.md")] != expected or done.returncode != 1:
        faults.append(f"a README and a guide with links: status {done.returncode} (expected 1), "
                      f"printed {done.stdout[:2000]!r}, expected {expected!r} (and the README's example held)")


def main(argv):
    operands(argv)
    work = tempfile.mkdtemp(prefix="readme-examples-test.")
    faults = []
    try:
        readme = os.path.join(work, "README.md")
        with open(readme, "w", encoding="utf-8") as f:
            f.write("# Examples\n\n```\n$ echo held\nheld\n$ echo other\nnot what it prints\n$ exit 3\n(exit 3)\n"
                    "$ (sleep 3; touch left-behind) & sleep 1000\n$ cat /dev/zero\n$ echo last\nlast\n```\n")
        start = time.monotonic()
        done = subprocess.run([sys.executable, TOOL, "--seconds", "1", readme], capture_output=True, text=True,
                              cwd=work)
        seconds = time.monotonic() - start
        lines = done.stdout.splitlines()
        for expected in (f"held: {readme}:4: $ echo held",
                         f"FAILED: {readme}:6: $ echo other",
                         f"held: {readme}:8: $ exit 3",
                         f"FAILED: {readme}:10: $ (sleep 3; touch left-behind) & sleep 1000",
                         "  it ran out of time: stopped after 1 s, the limit of each example",
                         f"FAILED: {readme}:11: $ cat /dev/zero",
                         "  it printed more than 1 MiB, the limit of each example: stopped",
                         f"held: {readme}:12: $ echo last",
                         f"ran {readme}: 6 examples, 0 links",
                         "README examples: FAILED, 6 examples in 1 file, 3 failed; 0 links, 0 broken"):
            if expected not in lines:
                faults.append(f"a README with six examples: no line {expected!r} in {done.stdout[:2000]!r}")
        if done.returncode != 1 or done.stderr:
            faults.append(f"a README with six examples: status {done.returncode} (expected 1), stderr {done.stderr!r}")
        if len(done.stdout) > 64 * 1024:
            faults.append(f"a README with six examples: {len(done.stdout)} bytes of report, the flood shown whole")
        if seconds > 30:
            faults.append(f"a README with six examples took {seconds:.0f} s: the limit of 1 s did not hold")
        time.sleep(3)
        if os.path.exists(os.path.join(work, "left-behind")):
            faults.append("the example that ran out of time left a process running, which went on after it")

        links_held_and_broken(work, faults)

        huge = os.path.join(work, "huge.md")
        with open(huge, "wb") as f:
            f.truncate(10 * 1024 ** 3)
        zero = os.path.join(work, "zero.md")
        with open(zero, "wb") as f:
            f.write(b"```\n$ echo a\0b\n```\n")
        for case, args, status, message in (
            ("a device without end", ["/dev/zero"], 1, "readme_examples.py: /dev/zero is larger than 16 MiB: not a README\n"),
            ("random bytes without end", ["/dev/urandom"], 1,
             "readme_examples.py: /dev/urandom is larger than 16 MiB: not a README\n"),
            ("a sparse file of 10 GiB", [huge], 1, f"readme_examples.py: {huge} is larger than 16 MiB: not a README\n"),
            ("a zero byte in a command", [zero], 1,
             f"readme_examples.py: {zero} is not a README: byte 0x00 at offset 12 is not text\n"),
            ("--help with another word", ["--help", readme], 2,
             f"readme_examples.py: --help takes no other word, not {readme} (tools/build/readme_examples.py --help "
             "shows the usage)\n"),
            ("--seconds without a number", ["--seconds", "soon", readme], 2,
             "readme_examples.py: --seconds needs a whole number of seconds from 1 to 86400 after it "
             "(tools/build/readme_examples.py --help shows the usage)\n"),
        ):
            done = subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)
            if (done.returncode, done.stdout, done.stderr) != (status, "", message):
                faults.append(f"{case}: expected status {status} and {message!r}; status {done.returncode}, "
                              f"stdout {done.stdout[:300]!r}, stderr {done.stderr[:300]!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return report(faults, "readme_examples")


if __name__ == "__main__":
    run(main, "tools/build/tests/readme_examples_test.py", __doc__)
