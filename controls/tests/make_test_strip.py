#!/usr/bin/env python3
"""Writes a 160 x 20 picture strip for the hover button tests: four 40-pixel pictures in
red, green, blue and yellow (normal, pressed, hovered, disabled). Usage: make_test_strip.py OUT.bmp"""
import struct
import sys

COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
WIDTH, HEIGHT = 160, 20

rows = b"".join(bytes(x // 40 for x in range(WIDTH)) for _ in range(HEIGHT))
table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in COLOURS)
offset = 14 + 40 + len(table)
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset))
    f.write(struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(rows), 2835, 2835, len(COLOURS), 0))
    f.write(table + rows)
