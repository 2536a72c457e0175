#!/usr/bin/env python3
"""Writes the two 9 x 5 sort arrows for the list tests, black on white, 8-bit palette images as
the program's own: the up arrow's point in the top row, the down arrow's in the bottom row.
Usage: make_test_arrows.py UP.bmp DOWN.bmp"""
import struct
import sys

WIDTH, HEIGHT = 9, 5
STRIDE = 12  # rows padded to four bytes
PALETTE = [(255, 255, 255), (0, 0, 0)]


def arrow(up):
    """Palette indices, top row first: row r of the up arrow is 2r+1 pixels wide."""
    rows = []
    for row in range(HEIGHT):
        half = row if up else HEIGHT - 1 - row
        rows.append([1 if abs(x - WIDTH // 2) <= half else 0 for x in range(WIDTH)])
    return rows


def write(path, rows):
    pixels = b"".join(bytes(row) + b"\0" * (STRIDE - WIDTH) for row in reversed(rows))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(table)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(pixels), 2835, 2835, len(PALETTE), 0))
        f.write(table + pixels)


write(sys.argv[1], arrow(True))
write(sys.argv[2], arrow(False))
