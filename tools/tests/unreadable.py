"""A file that the tool under test may not read, as a user meets one: a copy with no
permission at all, read by a user other than its owner. As root, who reads every
file, the tool runs as the user nobody (through runuser); a test that can do
neither fails, as its situation cannot be made."""

import os
import shutil
import stat
import subprocess


def call(command, original, args, work):
    """Runs command + [the unreadable copy of original] + args: (status, stdout, stderr)."""
    folder = os.path.join(work, "unreadable")
    os.makedirs(folder, exist_ok=True)
    locked = os.path.join(folder, os.path.basename(original))
    shutil.copyfile(original, locked)
    os.chmod(locked, 0)
    full = command + [locked] + args
    if os.geteuid() == 0:
        runuser = shutil.which("runuser")
        if runuser is None:
            raise SystemExit("unreadable: running as root without runuser, so no file can be made unreadable")
        # nobody must reach the file and the tool, just not read the file.
        for place in (work, folder):
            os.chmod(place, os.stat(place).st_mode | stat.S_IXOTH | stat.S_IROTH)
        full = [runuser, "-u", "nobody", "--"] + full
    done = subprocess.run(full, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr
