#!/usr/bin/python3
"""Runs every tool of the table against every hostile input of the table, one case a
row, and reports each row: passed, or failed with the reason and what it printed.

usage: tools/tests/hostile_inputs.py [--table FILE] [--only TEXT] [--jobs N] [--keep]
  --table  the table (default: tools/tests/hostile/table.txt)
  --only   runs only the rows whose "tool × input" name holds TEXT (several: any)
  --jobs   how many rows run side by side (default 4); rows marked alone run one
           at a time after them
  --keep   keeps every row's folder in build/hostile/ (else only those that failed)

Each row runs in a folder of its own, build/hostile/NNN-TOOL-INPUT/, which is its
current folder and holds its HOME, with the user's files in it; under a time
limit, an address-space limit (ulimit -v) and a file-size limit (ulimit -f); as root
without the capabilities that let root read any file, so that a file of mode 000 is
unreadable to it as to anyone. It needs a display for the demo host: make
check-hostile gives it one. Exit status 0 when every row passed, 1 when one failed, 2
for a wrong call or a table that cannot be read."""

import concurrent.futures
import hashlib
import os
import re
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from tool_main import BadInput, UsageError, run  # noqa: E402

TREE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TABLE = os.path.join(TREE, "tools", "tests", "hostile", "table.txt")
FAULTY = os.path.join(TREE, "tools", "tests", "hostile", "faulty.txt")
WORK = os.path.join(TREE, "build", "hostile")
KINDS = ("file", "dir", "outdir", "outfile", "word", "call")
MIB = 1024 * 1024
# More than any tool's message or report: past it, the tool is pouring out its input.
PRINTED_LIMIT = MIB

# What a crash or a tool's own fault looks like in its output, whatever the language.
FAULT_MARKS = (
    ("Traceback (most recent call last)", "a Python traceback"),
    ("fault of this tool", "a fault of this tool"),
    ("ERROR: AddressSanitizer", "an AddressSanitizer report"),
    ("ERROR: LeakSanitizer", "a LeakSanitizer report"),
    ("runtime error:", "an UndefinedBehaviorSanitizer report"),
    ("Unhandled exception", "Wine's report of a crash"),
    ("Unhandled page fault", "Wine's report of a crash"),
    ("terminate called", "an uncaught C++ exception"),
    ("Segmentation fault", "a crash"),
    ("core dumped", "a crash"),
)

# The user's files: in every row's folder, and in the folder that userdir makes.
USER_FILES = {
    "notes.txt": b"the user's own notes\n",
    "photo été.jpg": bytes(range(256)),
}
USER_FOLDER_FILES = {
    "notes.txt": b"the user's own notes\n",
    "song.blk": b"\xe9\x03\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00",
    "session.log": b"the user's log, not the demo's\n",
    "SHA256SUMS": b"0000  the user's own sums\n",
    "sub/keep.txt": b"kept\n",
}


# --- the table --------------------------------------------------------------------

class Limits:
    def __init__(self, name, seconds, memory, files, rss):
        self.name, self.seconds, self.memory, self.files, self.rss = name, seconds, memory, files, rss

    def describe(self):
        memory = "no address-space limit" if self.memory is None else f"{self.memory} MiB of address space"
        rss = f", {self.rss} MiB resident" if self.rss else ""
        return f"{self.seconds} s, {memory}{rss}, files up to {self.files} MiB"


class Input:
    def __init__(self, name, expected, maker, args):
        self.name, self.expected, self.maker, self.args = name, expected, maker, args


class Tool:
    def __init__(self, name, kind, limits, keys, command):
        self.name, self.kind, self.limits, self.command = name, kind, limits, command
        self.sample = keys.pop("sample", None)
        self.good = keys.pop("good", "0")
        self.bad = keys.pop("bad", "1")
        self.junk = keys.pop("junk", self.bad)
        self.refused = keys.pop("refused", self.bad)
        self.ran = keys.pop("ran", None)
        self.writes = [w for w in keys.pop("writes", "").split(",") if w]
        self.alone = keys.pop("alone", None) is not None
        self.expect = keys.pop("expect", None)
        self.overrides = keys


MAKERS = {"words": None, "path": 1, "folder": 1, "missing": 1, "unreadable": 1, "sparse": 2, "sample": 1,
          "valid": 0, "userdir": 1}


def statuses(text, where):
    for part in text.split("|"):
        if part not in ("good", "bad", "junk", "refused") and not part.isdigit():
            raise BadInput(f"{where}: {text!r} is not a status (a number, good, bad, junk or refused, "
                           "joined by |)")
    return text


def read_table(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as error:
        raise BadInput(f"{path}: cannot read the table: {error.strerror}") from None
    except UnicodeDecodeError:
        raise BadInput(f"{path} is not a table: it is not UTF-8 text") from None
    limits, inputs, tools = {}, [], []
    for number, line in enumerate(lines, 1):
        where = f"{os.path.relpath(path)}:{number}"
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        head, bar, tail = line.partition(" | ")
        try:
            words = shlex.split(head)
            after = shlex.split(tail)
        except ValueError as error:
            raise BadInput(f"{where}: {error}") from None
        what = words[0]
        if what == "limits":
            keys = dict(word.split("=", 1) for word in words[2:] if "=" in word)
            try:
                memory = None if keys.get("memory") == "none" else int(keys["memory"])
                limits[words[1]] = Limits(words[1], int(keys["seconds"]), memory, int(keys["files"]),
                                          int(keys.get("rss", 0)))
            except (KeyError, ValueError, IndexError):
                raise BadInput(f"{where}: a limits line is: limits NAME seconds=S memory=MiB|none files=MiB") from None
        elif what == "input":
            if len(words) != 2 + len(KINDS) or not bar or not after or after[0] not in MAKERS:
                raise BadInput(f"{where}: an input line is: input NAME {' '.join(KINDS)} | MAKER [ARG...]")
            needs = MAKERS[after[0]]
            if needs is not None and len(after) - 1 != needs:
                raise BadInput(f"{where}: {after[0]} takes {needs} argument(s)")
            expected = {kind: statuses(text, where) for kind, text in zip(KINDS, words[2:])}
            inputs.append(Input(words[1], expected, after[0], after[1:]))
        elif what == "tool":
            if len(words) < 4 or not bar or not after:
                raise BadInput(f"{where}: a tool line is: tool NAME KIND LIMITS [key=value...] | COMMAND")
            name, kind, limit = words[1:4]
            if kind not in KINDS:
                raise BadInput(f"{where}: {kind} is not a kind: {', '.join(KINDS)}")
            if limit not in limits:
                raise BadInput(f"{where}: no limits line names {limit}")
            keys = {}
            for word in words[4:]:
                key, _, value = word.partition("=")
                keys[key] = value
            tools.append(Tool(name, kind, limits[limit], keys, after))
        else:
            raise BadInput(f"{where}: a line starts with limits, input or tool, not {what}")
    names = {i.name for i in inputs}
    for tool in tools:
        for key, value in tool.overrides.items():
            if key not in names:
                raise BadInput(f"{os.path.relpath(path)}: tool {tool.name}: {key} is no key and no input")
            statuses(value, f"tool {tool.name}")
    if not tools or not inputs:
        raise BadInput(f"{path}: the table has no tool or no input")
    return tools, inputs


# --- the places ---------------------------------------------------------------------

def dll_name():
    path = os.path.join(TREE, "build", "windows", "dll-name.txt")
    try:
        with open(path, encoding="utf-8") as f:
            name = f.read().strip()
    except OSError:
        name = ""
    if not name:
        raise BadInput(f"{os.path.relpath(path)} is missing: configure the Windows build (make dist)")
    return name


def placeholders():
    name = dll_name()
    return {
        "tree": TREE,
        "dll-name": name,
        "dll": os.path.join(TREE, "dist", name),
        "debug": os.path.join(TREE, "dist", name + ".debug"),
        "block": os.path.join(TREE, "tools", "blockcheck", "tests", "blocks", "worked_example.blk"),
        "session": os.path.join(TREE, "tools", "demo", "tests", "sessions", "old_host.session"),
    }


def fill(text, values):
    return re.sub(r"\{([a-z-]+)\}", lambda m: values.get(m.group(1), m.group(0)), text)


class Case:
    def __init__(self, number, tool, given):
        self.number, self.tool, self.input = number, tool, given
        self.name = f"{tool.name} × {given.name}"
        expected = tool.overrides.get(given.name, given.expected[tool.kind])
        allowed, refusals = set(), set()
        for part in expected.split("|"):
            if part == "refused":
                refusals |= {int(p) for p in tool.refused.split("|")}
                continue
            part = {"good": tool.good, "bad": tool.bad, "junk": tool.junk}.get(part, part)
            allowed |= {int(p) for p in part.split("|")}
        # A refusal is a status that names the input on the error stream alone: with
        # anything on the output, the tool read something and gave its verdict on it.
        self.allowed = allowed
        self.refusals = refusals - allowed


def sample_path(tool, values):
    if tool.sample is None or tool.kind == "word" or tool.sample == "folder":
        return None
    return os.path.join(TREE, fill(tool.sample, values))


def extension(tool, values):
    path = sample_path(tool, values)
    if path is None or os.path.isdir(path):
        return ""
    return os.path.splitext(path)[1]


def write_files(folder, files):
    for name, data in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def place_sample(tool, values, target):
    """The tool's sample at target: a copy of a file, a link to a folder, an empty
    folder; nothing for a tool without one (target is then a new path)."""
    if tool.sample == "folder":
        os.makedirs(target)
        return
    source = sample_path(tool, values)
    if source is None:
        return
    if not os.path.exists(source):
        raise BadInput(f"the sample {os.path.relpath(source, TREE)} is missing: build it first (make check-hostile)")
    os.makedirs(os.path.dirname(target) or ".", exist_ok=True)
    if os.path.isdir(source):
        os.symlink(source, target)
    else:
        shutil.copyfile(source, target)


def make_input(case, folder, values):
    """The input's words as typed in the case's folder; the same as absolute paths
    where they name paths, as words and as one value (the words joined: one path);
    and the names among them that the tool may write to (where the input is the place
    it writes: the words, each and as one value)."""
    tool, given = case.tool, case.input
    args = [fill(a, {"ext": extension(tool, values)}) for a in given.args]
    maker = given.maker
    writes_there = tool.kind in ("outdir", "outfile")
    if maker in ("words", "path"):
        outputs = (args + [" ".join(args)]) if writes_there and args else []
        # As absolute paths the words are the case's folder's: make, which runs in the
        # tree, must not take them for the tree's. An option stays an option.
        def placed(word):
            return word if word.startswith("-") or maker == "path" else os.path.join(folder, word)
        # One value has no options: it is a path in the case's folder like any other.
        joined = (args[0] if maker == "path" else os.path.join(folder, " ".join(args))) if args else ""
        return args, ([placed(w) for w in args], joined), outputs
    name = args[-1] if args else "valid" + extension(tool, values)
    path = os.path.join(folder, name)
    if maker in ("sample", "valid") and tool.kind == "word":
        word = fill(tool.sample, values) if maker == "valid" and tool.sample is not None else name
        return [word], ([word], word), []
    if maker == "valid" and tool.kind == "call":
        return [], ([], ""), []
    if maker in ("sample", "valid"):
        place_sample(tool, values, path)
    elif maker == "folder":
        os.makedirs(path)
    elif maker == "userdir":
        os.makedirs(path)
        write_files(path, USER_FOLDER_FILES)
    elif maker == "sparse":
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.truncate(parse_size(args[0]))
    elif maker == "unreadable":
        source = sample_path(tool, values)
        if source and os.path.isfile(source):
            shutil.copyfile(source, path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write("a file that no one may read\n")
        os.chmod(path, 0)
    # missing makes nothing
    return [name], ([path], path), ([name] if writes_there else [])


def parse_size(text):
    units = {"K": 1024, "M": MIB, "G": 1024 * MIB}
    if text[-1:] in units:
        return int(text[:-1]) * units[text[-1]]
    return int(text)


def command_of(case, words, absolute, out, values):
    """The argv and the environment that the case's command names."""
    values = dict(values, out=out)
    argv, env = [], {}
    absolute_words, absolute_value = absolute
    for word in case.tool.command:
        if word in ("@", "@abs"):
            argv += words if word == "@" else absolute_words
            continue
        if "@abs" in word:
            word = word.replace("@abs", absolute_value)
        elif "@" in word:
            word = word.replace("@", " ".join(words))
        word = fill(word, values)
        name, eq, value = word.partition("=")
        if not argv and eq and re.fullmatch(r"[A-Z_][A-Z0-9_]*", name):
            env[name] = value
        else:
            argv.append(word)
    return argv, env


# --- what a case may change -----------------------------------------------------------

# The user's files up to this size are compared by their checksums too; a larger one
# (the sparse file) by what the kernel changes at any write to it.
CHECKSUM_LIMIT = 64 * MIB


def checksum(path):
    """The file's SHA-256; None for one that the step cannot read either (the
    unreadable file, when the step does not run as root)."""
    digest = hashlib.sha256()
    try:
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(MIB), b""):
                digest.update(block)
    except OSError:
        return None
    return digest.hexdigest()


def snapshot(root, skip=(), checksums=False):
    """Every path below root with what any write changes (lstat: its kind, size, mode,
    times of change, and with checksums a regular file's SHA-256); the paths in skip,
    and everything below them, left out."""
    found = {}
    skip = {os.path.normpath(s) for s in skip}
    for top, folders, files in os.walk(root):
        keep = []
        for name in folders:
            path = os.path.join(top, name)
            if path in skip or name == "__pycache__":
                continue
            keep.append(name)
        folders[:] = keep
        for name in folders + files:
            path = os.path.join(top, name)
            if path in skip:
                continue
            try:
                s = os.lstat(path)
            except OSError:
                continue
            if stat.S_ISDIR(s.st_mode):
                # A folder's own times change with what is made in it, which its entries show.
                found[os.path.relpath(path, root)] = (stat.S_IFDIR, s.st_mode)
            else:
                digest = checksum(path) if checksums and stat.S_ISREG(s.st_mode) and \
                    s.st_size <= CHECKSUM_LIMIT else None
                found[os.path.relpath(path, root)] = (stat.S_IFMT(s.st_mode), s.st_size, s.st_mode, s.st_mtime_ns,
                                                      s.st_ctime_ns, s.st_ino, digest)
    return found


def compare(before, after, allowed=(), folders_allowed=()):
    """The changes from before to after outside the allowed paths: (what, path). A
    folder may be made above an allowed path (the folders of an output that the tool
    makes) and anywhere below folders_allowed."""
    def inside(path):
        return any(path == a or path.startswith(a + os.sep) for a in allowed)

    def may_hold(path, now):
        return now[0] == stat.S_IFDIR and (any(a.startswith(path + os.sep) for a in allowed) or
                                           any(path.startswith(f + os.sep) for f in folders_allowed))
    changes = []
    for path, was in before.items():
        if inside(path):
            continue
        now = after.get(path)
        if now is None:
            changes.append(("removed", path))
        elif now != was:
            changes.append(("changed", path))
    for path, now in after.items():
        if path not in before and not inside(path) and not may_hold(path, now):
            changes.append(("made", path))
    return changes


def git_status():
    done = subprocess.run(["git", "--no-optional-locks", "-C", TREE, "status", "--porcelain=v1", "-z"],
                          capture_output=True)
    if done.returncode != 0:
        raise BadInput(f"git status of {TREE} failed: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def tree_snapshot(writes):
    skip = [os.path.join(TREE, ".git"), os.path.join(TREE, "build", "wineprefix"), WORK]
    skip += [os.path.join(TREE, w) for w in writes]
    return git_status(), snapshot(TREE, skip)


def tree_changes(before, after):
    """What changed in the tree. What a case made there that git does not know, it
    takes away again, so that the next case finds the tree as it was."""
    def entries(status):
        return {e for e in status.decode(errors="replace").split("\0") if e}
    changes = []
    made = entries(after[0]) - entries(before[0])
    for entry in sorted(made):
        path = entry[3:]
        if entry.startswith("?? "):
            changes.append(f"made {path} in the tree (taken away again)")
            target = os.path.join(TREE, path)
            if os.path.isdir(target) and not os.path.islink(target):
                shutil.rmtree(target, ignore_errors=True)
            else:
                try:
                    os.unlink(target)
                except OSError:
                    pass
        else:
            changes.append(f"changed {path}, which git keeps, in the tree (git status: {entry[:2].strip()})")
    untracked = [e[3:].rstrip("/") for e in made if e.startswith("?? ")]
    for what, path in compare(before[1], after[1], untracked):
        if what == "made":
            target = os.path.join(TREE, path)
            if os.path.isdir(target) and not os.path.islink(target):
                shutil.rmtree(target, ignore_errors=True)
            elif os.path.lexists(target):
                os.unlink(target)
            changes.append(f"made {path} in the tree (taken away again)")
        else:
            changes.append(f"{what} {path} in the tree")
    return changes


# --- running a case -----------------------------------------------------------------

def privilege_prefix():
    """As root, the case runs without the capabilities that let root read a file of
    mode 000; as anyone else, such a file is unreadable already."""
    if os.geteuid() != 0:
        return []
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        raise BadInput("setpriv (util-linux) is missing: as root, the unreadable file cannot be made unreadable")
    return [setpriv, "--bounding-set=-dac_override,-dac_read_search"]


def limit_prefix(limits):
    prlimit = shutil.which("prlimit")
    if prlimit is None:
        raise BadInput("prlimit (util-linux) is missing: the cases cannot be held to their limits")
    memory = "unlimited" if limits.memory is None else str(limits.memory * MIB)
    return [prlimit, f"--as={memory}", f"--fsize={limits.files * MIB}", "--"]


def check_unreadable(prefix):
    """The step's own premise: a file of mode 000 is unreadable to a case."""
    folder = os.path.join(WORK, "premise")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "locked")
    with open(path, "w", encoding="utf-8") as f:
        f.write("x\n")
    os.chmod(path, 0)
    done = subprocess.run(prefix + ["cat", path], capture_output=True)
    shutil.rmtree(folder)
    if done.returncode == 0:
        raise BadInput("a file of mode 000 is readable to the cases: the unreadable input would not be one")


def clean_env(home):
    env = {k: v for k, v in os.environ.items()
           if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES", "DEMO_OUT", "DEMO_DLL", "DEMO_BUILD",
                        "FUZZ_SECONDS", "BENCH_CORE", "FUZZ_TARGETS", "SOURCE_DATE_EPOCH", "MAKE", "OLDPWD")}
    env.update(HOME=home, LANG=os.environ.get("LANG") or "C.UTF-8")
    return env


class Result:
    def __init__(self, case):
        self.case = case
        self.reasons = []
        self.status = None
        self.seconds = 0.0
        self.printed = b""
        self.folder = None

    @property
    def passed(self):
        return not self.reasons


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


def run_case(case, values, prefix, tree_check):
    result = Result(case)
    tool = case.tool
    slug = re.sub(r"[^A-Za-z0-9.-]+", "-", case.name.replace(" × ", "--"))
    folder = os.path.join(WORK, f"{case.number:03d}-{slug}")
    result.folder = folder
    shutil.rmtree(folder, ignore_errors=True)
    own = os.path.join(folder, ".hostile")
    home, out = os.path.join(own, "home"), os.path.join(folder, "out")
    for path in (home, out):
        os.makedirs(path)
    write_files(folder, USER_FILES)
    try:
        words, absolute, outputs = make_input(case, folder, values)
    except (BadInput, OSError) as error:
        result.reasons.append(f"cannot make the input: {error}")
        return result
    argv, env_extra = command_of(case, words, absolute, out, values)
    env = clean_env(home)
    env.update(env_extra)
    if tool.limits.rss:
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), f"hard_rss_limit_mb={tool.limits.rss}"]))
    stdout_path, stderr_path = os.path.join(own, "stdout"), os.path.join(own, "stderr")
    for path in (stdout_path, stderr_path):
        open(path, "wb").close()
    before = snapshot(folder, checksums=True)
    tree_before = tree_snapshot(tool.writes) if tree_check else None
    start = time.monotonic()
    with open(stdout_path, "wb") as stdout, open(stderr_path, "wb") as stderr:
        process = subprocess.Popen(prefix + limit_prefix(tool.limits) + argv, cwd=folder, env=env,
                                   stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr, start_new_session=True)
        try:
            process.wait(timeout=tool.limits.seconds)
        except subprocess.TimeoutExpired:
            result.reasons.append(f"did not end within {tool.limits.seconds} s (killed)")
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
    result.seconds = time.monotonic() - start
    stop_wineservers(folder)
    result.status = process.returncode
    with open(stderr_path, "rb") as f:
        err = f.read()
    with open(stdout_path, "rb") as f:
        outp = f.read()
    result.printed = err + (b"\n--- on the output:\n" + outp if outp and err else outp)
    if not result.reasons:
        if process.returncode < 0:
            name = signal_name(-process.returncode)
            why = f" (the file-size limit of {tool.limits.files} MiB)" if name == "SIGXFSZ" else ""
            result.reasons.append(f"killed by {name}{why}")
        elif process.returncode in case.refusals:
            ran = any(text.encode() in outp for text in tool.ran.split("|")) if tool.ran is not None \
                else outp.strip()
            if ran:
                result.reasons.append(f"exit {process.returncode} after printing a verdict on the output: "
                                      "a refusal names the input on the error stream alone")
        elif process.returncode not in case.allowed:
            want = " or ".join(str(s) for s in sorted(case.allowed | case.refusals))
            result.reasons.append(f"exit {process.returncode}, expected {want}")
    text = err + b"\n" + outp
    if len(text) > PRINTED_LIMIT:
        result.reasons.append(f"printed {len(text) / MIB:.1f} MiB")
    if b"\0" in text:
        result.reasons.append("printed NUL bytes, which are no text")
    for mark, what in FAULT_MARKS:
        if mark.encode() in text:
            result.reasons.append(f"printed {what}")
            break
    for stream, data in (("error stream", err), ("output", outp)):
        try:
            data.decode("utf-8")
        except UnicodeDecodeError as error:
            result.reasons.append(f"its {stream} is not UTF-8 text (byte {data[error.start]:#04x} at {error.start})")
    after = snapshot(folder, checksums=True)
    allowed = ["out", os.path.join(".hostile", "stdout"), os.path.join(".hostile", "stderr")] + \
              [os.path.normpath(o) for o in outputs]
    # Where the input is the tool's output folder, the user's files in it stay as they were.
    kept = {p: v for p, v in before.items() if any(p.startswith(o + os.sep) for o in outputs)}
    # Wine makes the folders of its menus in HOME; a file there is the tool's.
    changes = compare(before, after, allowed, [os.path.join(".hostile", "home")])
    changes += compare(kept, {p: after.get(p) for p in kept if after.get(p) is not None})
    for what, path in changes[:5]:
        if path.startswith(".hostile"):
            result.reasons.append(f"{'wrote' if what == 'made' else what} {path[len('.hostile') + 1:]} in its HOME")
        elif what == "made":
            result.reasons.append(f"wrote {path} outside its output")
        else:
            result.reasons.append(f"{what} {path}, which is the user's")
    if len(changes) > 5:
        result.reasons.append(f"and {len(changes) - 5} more of them")
    if tree_check:
        result.reasons += tree_changes(tree_before, tree_snapshot(tool.writes))[:5]
    return result


def stop_wineservers(folder):
    """A case that made a Wine prefix of its own leaves its wineserver running."""
    for top, folders, files in os.walk(folder):
        if "system.reg" in files and os.path.isdir(os.path.join(top, "drive_c")):
            env = dict(os.environ, WINEPREFIX=top)
            subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            folders[:] = []


def remove(folder):
    for top, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(top, name)
            if not os.path.islink(path):
                try:
                    os.chmod(path, 0o700)
                except OSError:
                    pass
    shutil.rmtree(folder, ignore_errors=True)


# --- the report ---------------------------------------------------------------------

def printed_lines(data, count=4, width=160):
    lines = [line for line in data.decode("utf-8", errors="replace").splitlines() if line.strip()]
    shown = [("    | " + line[:width] + (" ..." if len(line) > width else "")) for line in lines[:count]]
    if len(lines) > count:
        shown.append(f"    | ... ({len(lines) - count} more lines)")
    return shown or ["    | (printed nothing)"]


def row_line(result, total):
    case = result.case
    width = len(str(total))
    head = f"[{case.number:{width}d}/{total}] {'passed' if result.passed else 'FAILED'}  {case.name}"
    status = "no exit status" if result.status is None else \
        ("killed" if result.status < 0 else f"exit {result.status}")
    if result.passed:
        return f"{head}: {status}, {result.seconds:.1f} s"
    return f"{head}: {'; '.join(result.reasons)} ({result.seconds:.1f} s)"


def check_the_checks(values, prefix):
    """Each check of a row must bite: the faulty tools' rows must each fail with the
    reason that their line expects. The failures are the checks that did not."""
    tools, inputs = read_table(FAULTY)
    failures = []
    for number, (tool, given) in enumerate(((t, i) for t in tools for i in inputs), 1):
        case = Case(number, tool, given)
        case.name = f"(check of the step) {case.name}"
        result = run_case(case, values, prefix, True)
        if not result.passed and any(tool.expect in reason for reason in result.reasons):
            remove(result.folder)
            continue
        seen = "; ".join(result.reasons) or "it passed"
        result.reasons = [f"the step's check that a row {tool.expect!r} did not bite: {seen}"]
        failures.append(result)
    print(f"the step's own checks: {len(tools) * len(inputs) - len(failures)} of {len(tools) * len(inputs)} "
          f"faulty tools of {os.path.relpath(FAULTY)} caught", flush=True)
    for result in failures:
        print(f"  FAILED  {result.case.name}: {result.reasons[0]}", flush=True)
    return failures


def main(argv):
    args = argv[1:]
    table, only, jobs, keep = TABLE, [], 4, False
    index = 0
    while index < len(args):
        arg = args[index]
        if arg in ("--table", "--only", "--jobs"):
            if index + 1 == len(args):
                raise UsageError(f"{arg} needs a value after it")
            value = args[index + 1]
            if arg == "--table":
                table = value
            elif arg == "--only":
                only.append(value)
            else:
                if not value.isdigit() or int(value) < 1:
                    raise UsageError(f"--jobs takes a whole number from 1, not {value!r}")
                jobs = int(value)
            index += 2
        elif arg == "--keep":
            keep = True
            index += 1
        elif arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
        else:
            raise UsageError(f"it takes no argument, not {arg}")
    if os.path.isdir(table):
        raise BadInput(f"{table} is a folder, not a table")
    tools, inputs = read_table(table)
    values = placeholders()
    if not os.environ.get("DISPLAY"):
        raise BadInput("there is no display for the demo host (DISPLAY is not set): run it through "
                       "make check-hostile, or xvfb-run -a tools/tests/hostile_inputs.py")
    pairs = [(t, i) for t in tools for i in inputs]
    if only:
        pairs = [(t, i) for t, i in pairs if any(o in f"{t.name} × {i.name}" for o in only)]
        if not pairs:
            raise BadInput(f"no row's name holds {' or '.join(only)}")
    cases = [Case(n, t, i) for n, (t, i) in enumerate(pairs, 1)]
    total = len(cases)
    os.makedirs(WORK, exist_ok=True)
    prefix = privilege_prefix()
    check_unreadable(prefix)
    print(f"hostile inputs: {len(tools)} tools × {len(inputs)} inputs from {os.path.relpath(table)}, "
          f"{total} rows, {jobs} side by side (those marked alone one at a time)")
    for limits in sorted({t.limits for t in tools}, key=lambda l: l.name):
        print(f"  limits {limits.name}: {limits.describe()}")
    print(f"  each row in its own folder of {os.path.relpath(WORK)}/; " +
          ("as root without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH" if prefix else "as this user"), flush=True)

    start = time.monotonic()
    unbitten = check_the_checks(values, prefix)
    results = {}
    lock = threading.Lock()

    def finish(result):
        with lock:
            results[result.case.number] = result
            print(row_line(result, total), flush=True)
            if not result.passed:
                print("\n".join(printed_lines(result.printed)), flush=True)
            if result.passed and not keep:
                remove(result.folder)
            elif not keep:
                # A failing row keeps its folder for a look, but not a Wine prefix of its own.
                for top, folders, files in os.walk(result.folder):
                    if "system.reg" in files:
                        remove(top)
                        folders[:] = []

    side_by_side = [c for c in cases if not c.tool.alone]
    one_at_a_time = [c for c in cases if c.tool.alone]
    # Side by side, a change to the tree cannot be put down to one row: the tree is
    # compared around all of them, and on a change each of them runs again alone.
    before = tree_snapshot([])
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        done = [pool.submit(run_case, c, values, prefix, False) for c in side_by_side]
        for future in concurrent.futures.as_completed(done):
            finish(future.result())
    changed = tree_changes(before, tree_snapshot([]))
    if changed:
        print(f"the tree changed while the rows ran side by side ({changed[0]}): each runs again alone", flush=True)
        for case in side_by_side:
            finish(run_case(case, values, prefix, True))
    for case in one_at_a_time:
        finish(run_case(case, values, prefix, True))
    seconds = time.monotonic() - start

    ordered = [results[c.number] for c in cases]
    failed = unbitten + [r for r in ordered if not r.passed]
    total += len(unbitten)
    print()
    print(f"hostile inputs: summary, {total} rows in {seconds:.0f} s")
    by_tool = {}
    for r in ordered:
        by_tool.setdefault(r.case.tool.name, []).append(r)
    for name, rows in by_tool.items():
        bad = [r.case.input.name for r in rows if not r.passed]
        print(f"  {name:30s} {len(rows) - len(bad):3d} passed {len(bad):3d} failed" +
              (f"  ({', '.join(bad)})" if bad else ""))
    if failed:
        print("failed rows:")
        for r in failed:
            print(f"  {r.case.name}: {'; '.join(r.reasons)}")
        print(f"the failed rows' folders are kept in {os.path.relpath(WORK)}/")
    print(f"hostile: {total - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    run(main, "tools/tests/hostile_inputs.py", __doc__)
