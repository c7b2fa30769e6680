#!/usr/bin/env python3
"""Draws the machine's 100 by 50 skin as a 24-bit bottom-up bitmap file.

usage: draw_skin.py OUT.bmp [PREVIEW.png]
"""
import struct
import sys
import zlib

W, H = 100, 50


def draw():
    px = [[(40, 44, 52)] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            if x in (0, W - 1) or y in (0, H - 1):
                px[y][x] = (200, 170, 90)
    return px


def bmp_bytes(px):
    rows = b"".join(bytes(c for (r, g, b) in reversed_row for c in (b, g, r))
                    for reversed_row in reversed(px))
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return head + info + rows


def png_bytes(px):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main(argv):
    px = draw()
    with open(argv[1], "wb") as f:
        f.write(bmp_bytes(px))
    if len(argv) > 2:
        with open(argv[2], "wb") as f:
            f.write(png_bytes(px))


if __name__ == "__main__":
    main(sys.argv)
