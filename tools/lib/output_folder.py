"""The folder that a tool writes its output into: a new folder, an empty one, or one
that the tool made before, which it marks with a file of its own. Any other folder
that holds files is the user's: the tool refuses it before it writes anything, and
in its own folder it replaces only the files it writes, by name."""

import os

from tool_main import BadInput


def check(path, what, marker):
    """Refuses, before anything is written, a path that cannot be the tool's output
    folder: a file, a folder below a file, a folder of the user's that holds files
    (one without marker). what names the folder for the user ("--out-dir")."""
    if os.path.exists(path) and not os.path.isdir(path):
        raise BadInput(f"{what} {path} is a file, not a folder")
    above = os.path.dirname(os.path.abspath(path))
    while not os.path.exists(above):
        above = os.path.dirname(above)
    if not os.path.isdir(above):
        raise BadInput(f"{os.path.relpath(above)} is a file, not a folder: {what} {path} cannot be made in it")
    if os.path.isdir(path) and not os.path.isfile(os.path.join(path, marker)):
        try:
            held = sorted(os.listdir(path))
        except OSError as error:
            raise BadInput(f"{what} {path}: cannot read the folder: {error.strerror or error}") from None
        if held:
            shown = ", ".join(held[:3]) + (f" and {len(held) - 3} more" if len(held) > 3 else "")
            raise BadInput(f"{what} {path} holds files ({shown}) and is not a folder that this tool made: "
                           "it writes nothing there; name a new or empty folder")


def claim(path, marker, text):
    """Makes the folder if it is missing and marks it as the tool's own."""
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, marker), "w", encoding="utf-8") as f:
        f.write(text)
