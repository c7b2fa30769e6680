#!/usr/bin/python3
"""Draws the machine's 100 by 50 skin as a 24-bit bottom-up bitmap file. The
picture says what the machine does: a row of song machines, two of them muted,
whose mute states go into the song (the disk) and come back out, with the song
position marked on a ruler underneath. Everything is drawn from data in this file
with the standard library only, so every run gives the same bytes.

usage: resources/draw_skin.py OUT.bmp [PREVIEW.png]
  OUT.bmp      the bitmap that the DLL's resources take
  PREVIEW.png  the same picture as a PNG, for a look
Exit status 0 when the files are written, 1 for a file it cannot write, 2 for a
wrong call."""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "lib"))
import bounded_file  # noqa: E402
from tool_main import BadInput, UsageError, run  # noqa: E402

W, H = 100, 50

# Palette: a dark slate panel, warm gold for the text and arrows, teal for
# machines that play and a dimmed red for machines that are muted.
INK = (14, 16, 22)
PANEL_TOP = (44, 50, 64)
PANEL_BOTTOM = (28, 32, 42)
BEVEL_LIGHT = (104, 114, 136)
BEVEL_DARK = (18, 20, 26)
GOLD = (236, 196, 108)
GOLD_DIM = (150, 124, 70)
LABEL = (196, 164, 98)
GROOVE = (20, 23, 30)
PLAY_FILL = (58, 132, 118)
PLAY_EDGE = (132, 214, 190)
PLAY_ICON = (226, 248, 240)
MUTE_FILL = (74, 56, 62)
MUTE_EDGE = (176, 78, 72)
MUTE_ICON = (150, 134, 140)
MUTE_CROSS = (246, 86, 70)
WIRE = (96, 106, 126)
DISK_BODY = (66, 104, 170)
DISK_EDGE = (150, 186, 236)
DISK_SHUTTER = (196, 202, 214)
DISK_LABEL = (238, 236, 226)
DISK_LINE = (150, 160, 180)
RULER = (120, 130, 150)
PLAYED = (196, 160, 86)

# A small hand-made pixel font, five rows high; '#' is ink, glyph widths vary.
FONT = {
    "E": ["###", "#..", "##.", "#..", "###"],
    "K": ["#..#", "#.#.", "##..", "#.#.", "#..#"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "P": ["##.", "#.#", "##.", "#..", "#.."],
    "S": [".##", "#..", ".#.", "..#", "##."],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"],
    "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "##."],
    ":": [".", "#", ".", "#", "."],
    " ": ["..", "..", "..", "..", ".."],
}

# A larger font, seven rows high, for the machine's name.
TITLE_FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
}

# Icons: the machine boxes' speakers, the save and load arrows, the playhead.
PLAYING = ["...#...#.",
           "..##.#..#",
           "####..#.#",
           "####..#.#",
           "..##.#..#",
           "...#...#."]
SPEAKER = ["...#", "..##", "####", "####", "..##", "...#"]
CROSS = ["#..#", ".##.", ".##.", "#..#"]
ARROW_RIGHT = ["#..", "##.", "###", "##.", "#.."]
ARROW_LEFT = ["..#", ".##", "###", ".##", "..#"]
PLAYHEAD = ["#####", ".###.", "..#.."]


class Canvas:
    """Rows of (r, g, b) tuples, row 0 at the top; writes outside are dropped."""

    def __init__(self, fill):
        self.px = [[fill] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def fill(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.dot(xx, yy, c)

    def hline(self, x, y, w, c):
        self.fill(x, y, w, 1, c)

    def vline(self, x, y, h, c):
        self.fill(x, y, 1, h, c)

    def box(self, x, y, w, h, c):
        """Outline with the corner pixels left out, so boxes look rounded."""
        self.hline(x + 1, y, w - 2, c)
        self.hline(x + 1, y + h - 1, w - 2, c)
        self.vline(x, y + 1, h - 2, c)
        self.vline(x + w - 1, y + 1, h - 2, c)

    def sprite(self, x, y, rows, c):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == "#":
                    self.dot(x + dx, y + dy, c)

    def text(self, x, y, s, c, shadow=None, font=FONT):
        for ch in s:
            glyph = font[ch]
            if shadow:
                self.sprite(x + 1, y + 1, glyph, shadow)
            self.sprite(x, y, glyph, c)
            x += len(glyph[0]) + 1


def text_width(s, font=FONT):
    return sum(len(font[ch][0]) + 1 for ch in s) - 1


def mix(a, b, t):
    return tuple(round(p + (q - p) * t) for p, q in zip(a, b))


def panel(cv):
    """Background gradient inside a bevelled frame."""
    for y in range(H):
        cv.hline(0, y, W, mix(PANEL_TOP, PANEL_BOTTOM, y / (H - 1)))
    for x, y, w, h in ((0, 0, W, 1), (0, H - 1, W, 1), (0, 0, 1, H), (W - 1, 0, 1, H)):
        cv.fill(x, y, w, h, INK)
    cv.hline(1, 1, W - 2, BEVEL_LIGHT)
    cv.vline(1, 1, H - 2, BEVEL_LIGHT)
    cv.hline(1, H - 2, W - 2, BEVEL_DARK)
    cv.vline(W - 2, 1, H - 2, BEVEL_DARK)


def title(cv):
    name = "VELKOR SORVANE"
    x = (W - text_width(name, TITLE_FONT)) // 2
    cv.text(x, 4, name, GOLD, shadow=INK, font=TITLE_FONT)
    # An engraved rule under the name.
    cv.hline(5, 13, W - 10, GROOVE)
    cv.hline(5, 14, W - 10, BEVEL_LIGHT)


BOX_W, BOX_H = 15, 12


def machine(cv, x, y, muted):
    """One machine of the song as the host's machine view shows it."""
    w, h = BOX_W, BOX_H
    cv.fill(x + 1, y + 1, w - 2, h - 2, MUTE_FILL if muted else PLAY_FILL)
    cv.box(x, y, w, h, MUTE_EDGE if muted else PLAY_EDGE)
    if muted:
        cv.sprite(x + 3, y + 3, SPEAKER, MUTE_ICON)
        cv.sprite(x + 8, y + 4, CROSS, MUTE_CROSS)
    else:
        cv.sprite(x + 3, y + 3, PLAYING, PLAY_ICON)


def machines(cv):
    """Four machines wired in a chain; the second and third are muted."""
    x0, y, gap = 5, 18, 2
    for i, muted in enumerate((False, True, True, False)):
        x = x0 + i * (BOX_W + gap)
        if i:
            cv.hline(x - gap, y + BOX_H // 2, gap, WIRE)
        machine(cv, x, y, muted)


def disk(cv, x, y):
    """The song file that the mute states are kept in."""
    w, h = 16, 16
    cv.fill(x + 1, y + 1, w - 2, h - 2, DISK_BODY)
    cv.box(x, y, w, h, DISK_EDGE)
    cv.dot(x + w - 2, y + 1, DISK_EDGE)  # the clipped corner
    cv.fill(x + 4, y + 1, 7, 5, DISK_SHUTTER)
    cv.fill(x + 8, y + 2, 2, 3, DISK_BODY)
    cv.fill(x + 3, y + 8, 10, 7, DISK_LABEL)
    for ly in (y + 10, y + 12):
        cv.hline(x + 4, ly, 8, DISK_LINE)


def round_trip(cv):
    """Mute states go into the song when it is saved and come back on load."""
    cv.hline(72, 20, 5, GOLD)
    cv.sprite(76, 18, ARROW_RIGHT, GOLD)
    cv.hline(74, 27, 5, GOLD)
    cv.sprite(72, 25, ARROW_LEFT, GOLD)
    disk(cv, 81, 16)


def song_position(cv):
    """A ruler of the song with the kept position marked."""
    x0, x1, y = 6, 93, 38
    head = 40
    cv.hline(x0, y, x1 - x0 + 1, RULER)
    cv.hline(x0, y, head - x0, PLAYED)
    cv.hline(x0, y + 1, head - x0, GOLD_DIM)
    # A tall tick on every bar, a short one on every beat.
    for i, x in enumerate(range(x0, x1 + 1, 4)):
        rise = 2 if i % 4 == 0 else 1
        cv.vline(x, y - rise, rise + 1, RULER if x > head else PLAYED)
    cv.sprite(head - 2, y - 5, PLAYHEAD, GOLD)
    cv.vline(head, y - 2, 4, GOLD)
    label = "POS 0:16"
    cv.text(x1 - text_width(label), 42, label, LABEL)
    cv.text(x0, 42, "MUTES KEPT", LABEL)


def draw():
    cv = Canvas(PANEL_BOTTOM)
    panel(cv)
    title(cv)
    machines(cv)
    round_trip(cv)
    song_position(cv)
    return cv.px


def bmp_bytes(px):
    # Rows of 300 bytes need no padding; blue, green, red order, bottom row first.
    rows = b"".join(bytes(c for (r, g, b) in row for c in (b, g, r)) for row in reversed(px))
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return head + info + rows


def png_bytes(px):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(path, data):
    if os.path.isdir(path):
        raise BadInput(f"{path} is a folder, not a file to write the skin in")
    try:
        with open(path, "wb") as f:
            f.write(data)
    except OSError as error:
        raise BadInput(f"cannot write {path}: {bounded_file.reason(error)}") from None


def main(argv):
    args = argv[1:]
    for arg in args:
        if arg.startswith("-"):
            raise UsageError(f"unknown option {arg}")
    if not 1 <= len(args) <= 2:
        raise UsageError("give the bitmap's file and at most a preview's" if args else "give the bitmap's file")
    px = draw()
    write(args[0], bmp_bytes(px))
    if len(args) > 1:
        write(args[1], png_bytes(px))
    return 0


if __name__ == "__main__":
    run(main, "resources/draw_skin.py", __doc__)
