"""A file that the tool under test may not read, as a user meets one: a copy with no
permission at all, read by a user other than its owner. As root, who reads every
file, the tool runs as the user nobody (through runuser), from a copy of its folder's
Python files and of tools/lib/ that nobody can reach wherever the tree lies; a test
that can do neither fails, as its situation cannot be made."""

import glob
import os
import shutil
import stat
import subprocess


def reachable(path):
    os.chmod(path, os.stat(path).st_mode | stat.S_IROTH | stat.S_IXOTH)


def call(tool, original, args, work):
    """Runs tool (a Python tool in a folder of tools/, beside lib/) with the unreadable copy of original, then
    args: (status, stdout, stderr)."""
    folder = os.path.join(work, "unreadable")
    os.makedirs(folder, exist_ok=True)
    locked = os.path.join(folder, os.path.basename(original))
    shutil.copyfile(original, locked)
    os.chmod(locked, 0)
    command = [tool]
    if os.geteuid() == 0:
        runuser = shutil.which("runuser")
        if runuser is None:
            raise SystemExit("unreadable: running as root without runuser, so no file can be made unreadable")
        # The tool's folder and the library beside it, as they lie in tools/.
        tools = os.path.join(work, "tools-for-nobody")
        own = os.path.dirname(os.path.abspath(tool))
        library = os.path.join(os.path.dirname(own), "lib")
        copies = os.path.join(tools, os.path.basename(own))
        for origin, sources in ((own, glob.glob(os.path.join(own, "*.py")) + [tool]),
                                (library, glob.glob(os.path.join(library, "*.py")))):
            target = os.path.join(tools, os.path.basename(origin))
            os.makedirs(target, exist_ok=True)
            for source in sources:
                shutil.copy(source, target)
                reachable(os.path.join(target, os.path.basename(source)))
            reachable(target)
        for place in (work, folder, tools):
            reachable(place)
        command = [runuser, "-u", "nobody", "--", os.path.join(copies, os.path.basename(tool))]
    done = subprocess.run(command + [locked] + args, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr
