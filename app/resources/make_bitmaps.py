#!/usr/bin/env python3
"""Draws the program's bitmaps and icon: the toolbar button strips (four pictures side by
side: normal, pressed, hovered, disabled), the sort arrows and the program icon.

Usage: make_bitmaps.py OUTPUT_DIR
Writes button_<id>.bmp for every button bitmap, sort_up.bmp, sort_down.bmp and quillet.ico.
Bitmaps are 8-bit palette images so that the loader can map their greys to the system's
3-D colours."""
import math
import os
import struct
import sys

PICTURE = 36          # one button picture is PICTURE x PICTURE pixels
FACE = (192, 192, 192)     # mapped to the 3-D face colour
SHADOW = (128, 128, 128)   # mapped to the 3-D shadow colour
LIGHT = (223, 223, 223)    # mapped to the 3-D light colour
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
DARK = (40, 40, 48)
BLUE = (20, 90, 200)
SKY = (120, 170, 235)
GREEN = (20, 150, 40)
RED = (205, 30, 30)
YELLOW = (245, 205, 70)
OCHRE = (150, 110, 10)
SCREEN = (150, 215, 150)
PURPLE = (120, 50, 170)
HOVER = (90, 140, 220)
HOVER_FACE = (210, 225, 245)


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        return self.pixels[y][x]

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0, colour)
        self.rect(x0, y1, x1, y1, colour)
        self.rect(x0, y0, x0, y1, colour)
        self.rect(x1, y0, x1, y1, colour)

    def line(self, x0, y0, x1, y1, colour, thickness=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        half = thickness / 2.0
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            for dy in range(-thickness, thickness + 1):
                for dx in range(-thickness, thickness + 1):
                    if dx * dx + dy * dy <= half * half + 0.25:
                        self.put(round(x + dx), round(y + dy), colour)

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(min(ys), max(ys) + 1):
            cy = y + 0.5
            crossings = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= cy < by) or (by <= cy < ay):
                    crossings.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for a, b in zip(crossings[::2], crossings[1::2]):
                for x in range(math.ceil(a - 0.5), math.floor(b - 0.5) + 1):
                    self.put(x, y, colour)

    def disc(self, cx, cy, radius, colour, inner=0.0, start=0.0, end=360.0):
        """A disc, or a ring when `inner` is given, optionally limited to an arc (degrees,
        counter-clockwise from the right)."""
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                d = math.hypot(dx, dy)
                if not (inner <= d <= radius):
                    continue
                angle = math.degrees(math.atan2(-dy, dx)) % 360
                if start <= angle <= end:
                    self.put(x, y, colour)

    def text(self, x, y, glyph_rows, colour, scale=1):
        for row, bits in enumerate(glyph_rows):
            for col, bit in enumerate(bits):
                if bit == '#':
                    self.rect(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                              y + row * scale + scale - 1, colour)


QUESTION = [" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "]
LETTER_I = ["#", " ", "#", "#", "#", "#", "#"]


# Glyphs: each draws into a 24 x 24 area whose top-left corner is (x, y).
def arrow_up(c, x, y, colour, size=1.0):
    s = size
    c.polygon([(x + 12, y + 2), (x + 12 + 9 * s, y + 2 + 9 * s), (x + 12 - 9 * s, y + 2 + 9 * s)], colour)
    c.rect(x + 9, y + int(2 + 9 * s), x + 14, y + 21, colour)


def arrow_down(c, x, y, colour, size=1.0):
    s = size
    c.polygon([(x + 12, y + 22), (x + 12 + 9 * s, y + 22 - 9 * s), (x + 12 - 9 * s, y + 22 - 9 * s)], colour)
    c.rect(x + 9, y + 2, x + 14, y + int(22 - 9 * s), colour)


def small_monitor(c, x, y):
    c.rect(x, y, x + 11, y + 8, DARK)
    c.rect(x + 1, y + 1, x + 10, y + 6, SKY)
    c.rect(x + 4, y + 9, x + 7, y + 10, DARK)


def small_recorder(c, x, y):
    c.rect(x, y, x + 7, y + 11, DARK)
    c.rect(x + 1, y + 1, x + 6, y + 4, SCREEN)
    c.put(x + 3, y + 8, RED)
    c.put(x + 4, y + 8, RED)


def folder(c, x, y):
    c.rect(x + 1, y + 6, x + 9, y + 8, OCHRE)
    c.rect(x + 1, y + 8, x + 21, y + 21, OCHRE)
    c.rect(x + 2, y + 9, x + 20, y + 20, YELLOW)


def glyph_recorder(c, x, y):
    c.rect(x + 6, y + 1, x + 17, y + 22, DARK)
    c.rect(x + 8, y + 3, x + 15, y + 9, SCREEN)
    for gy in (13, 16, 19):
        for gx in (9, 12, 15):
            c.put(x + gx, y + gy, LIGHT)
    c.disc(x + 12, y + 11.5, 1.2, RED)
    c.rect(x + 10, y, x + 13, y, DARK)


def glyph_pc(c, x, y):
    c.rect(x + 1, y + 2, x + 22, y + 17, DARK)
    c.rect(x + 3, y + 4, x + 20, y + 15, SKY)
    c.rect(x + 9, y + 18, x + 14, y + 19, DARK)
    c.rect(x + 5, y + 20, x + 18, y + 21, DARK)


def glyph_copy_to_pc(c, x, y):
    small_monitor(c, x + 6, y)
    c.polygon([(x + 12, y + 11), (x + 19, y + 17), (x + 5, y + 17)], GREEN)
    c.rect(x + 10, y + 17, x + 13, y + 23, GREEN)


def glyph_copy_to_recorder(c, x, y):
    c.rect(x + 10, y, x + 13, y + 6, GREEN)
    c.polygon([(x + 12, y + 12), (x + 19, y + 6), (x + 5, y + 6)], GREEN)
    small_recorder(c, x + 8, y + 12)


def glyph_format(c, x, y):
    c.polygon([(x + 2, y + 2), (x + 19, y + 2), (x + 22, y + 5), (x + 22, y + 22), (x + 2, y + 22)], BLUE)
    c.rect(x + 7, y + 2, x + 16, y + 8, LIGHT)
    c.rect(x + 13, y + 3, x + 15, y + 7, DARK)
    c.rect(x + 5, y + 12, x + 19, y + 22, WHITE)
    c.line(x + 7, y + 15, x + 17, y + 15, RED)
    c.line(x + 7, y + 18, x + 17, y + 18, RED)


def sine(c, x, y, colour):
    previous = None
    for i in range(23):
        py = y + 12 - round(8 * math.sin(i / 22 * 2 * math.pi))
        if previous:
            c.line(previous[0], previous[1], x + i, py, colour, 2)
        previous = (x + i, py)


def glyph_to_wave(c, x, y):
    sine(c, x, y, BLUE)


def glyph_to_qwf(c, x, y):
    sine(c, x - 4, y - 4, SKY)
    c.rect(x + 12, y + 14, x + 22, y + 22, PURPLE)
    c.rect(x + 14, y + 16, x + 20, y + 20, WHITE)
    c.rect(x + 15, y + 17, x + 19, y + 19, PURPLE)


def list_lines(c, x, y):
    for row in (4, 10, 16):
        c.rect(x + 11, y + row, x + 22, y + row + 2, DARK)


def glyph_list_up(c, x, y):
    list_lines(c, x, y)
    c.polygon([(x + 5, y + 2), (x + 10, y + 9), (x + 0, y + 9)], BLUE)
    c.rect(x + 3, y + 9, x + 6, y + 21, BLUE)


def glyph_list_down(c, x, y):
    list_lines(c, x, y)
    c.rect(x + 3, y + 2, x + 6, y + 14, BLUE)
    c.polygon([(x + 5, y + 21), (x + 10, y + 14), (x + 0, y + 14)], BLUE)


def glyph_cancel(c, x, y):
    c.disc(x + 12, y + 12, 11, RED)
    c.rect(x + 5, y + 10, x + 18, y + 13, WHITE)


def glyph_delete(c, x, y):
    c.line(x + 4, y + 4, x + 19, y + 19, RED, 4)
    c.line(x + 19, y + 4, x + 4, y + 19, RED, 4)


def glyph_up_folder(c, x, y):
    folder(c, x, y)
    c.polygon([(x + 12, y + 1), (x + 18, y + 8), (x + 6, y + 8)], GREEN)
    c.rect(x + 10, y + 8, x + 13, y + 16, GREEN)


def glyph_new_folder(c, x, y):
    folder(c, x, y)
    c.rect(x + 14, y + 1, x + 16, y + 11, GREEN)
    c.rect(x + 10, y + 5, x + 20, y + 7, GREEN)


def glyph_refresh(c, x, y):
    c.disc(x + 12, y + 12, 10, GREEN, inner=6.5, start=30, end=330)
    c.polygon([(x + 14, y + 5), (x + 23, y + 5), (x + 23, y + 14)], GREEN)


def glyph_play(c, x, y):
    c.polygon([(x + 5, y + 2), (x + 21, y + 12), (x + 5, y + 22)], GREEN)


def glyph_help(c, x, y):
    c.disc(x + 12, y + 12, 11, BLUE)
    c.text(x + 7, y + 5, QUESTION, WHITE, 2)


def glyph_about(c, x, y):
    c.disc(x + 12, y + 12, 11, BLUE)
    c.text(x + 11, y + 5, LETTER_I, WHITE, 2)


def glyph_email(c, x, y):
    c.rect(x + 1, y + 5, x + 22, y + 19, DARK)
    c.rect(x + 2, y + 6, x + 21, y + 18, WHITE)
    c.line(x + 2, y + 6, x + 12, y + 13, DARK)
    c.line(x + 21, y + 6, x + 12, y + 13, DARK)


BUTTONS = {
    133: glyph_recorder, 134: glyph_pc, 138: glyph_copy_to_pc, 139: glyph_copy_to_recorder,
    140: glyph_format, 141: glyph_to_wave, 142: glyph_list_up, 143: glyph_list_down,
    144: glyph_cancel, 145: glyph_delete, 146: glyph_up_folder, 147: glyph_new_folder,
    149: glyph_refresh, 150: glyph_to_qwf, 151: glyph_play, 152: glyph_help,
    153: glyph_about, 154: glyph_email,
}


def luminance(colour):
    r, g, b = colour
    return 0.3 * r + 0.59 * g + 0.11 * b


def raised(c, x0, light, dark):
    x1, y1 = x0 + PICTURE - 1, PICTURE - 1
    c.rect(x0, 0, x1, 0, light)
    c.rect(x0, 0, x0, y1, light)
    c.rect(x0, y1, x1, y1, dark)
    c.rect(x1, 0, x1, y1, dark)


def strip(glyph):
    """Four pictures: normal, pressed, hovered, disabled."""
    c = Canvas(PICTURE * 4, PICTURE, FACE)
    offset = (PICTURE - 24) // 2
    glyph(c, offset, offset)                         # normal: flat
    glyph(c, PICTURE + offset + 1, offset + 1)       # pressed: sunken, glyph pushed in
    raised(c, PICTURE, DARK, WHITE)
    c.rect(2 * PICTURE + 1, 1, 3 * PICTURE - 2, PICTURE - 2, HOVER_FACE)  # hovered: lit, raised
    glyph(c, 2 * PICTURE + offset, offset)
    raised(c, 2 * PICTURE, WHITE, HOVER)
    shape = Canvas(PICTURE, PICTURE, None)             # disabled: the glyph's dark parts embossed
    glyph(shape, offset, offset)
    dark = [(x, y) for y in range(PICTURE) for x in range(PICTURE)
            if shape.get(x, y) is not None and luminance(shape.get(x, y)) < 175]
    for x, y in dark:
        c.put(3 * PICTURE + x + 1, y + 1, WHITE)
    for x, y in dark:
        c.put(3 * PICTURE + x, y, SHADOW)
    return c


def sort_arrow(up):
    c = Canvas(9, 5, WHITE)
    for row in range(5):
        width = row if up else 4 - row
        c.rect(4 - width, row, 4 + width, row, BLACK)
    return c


def write_bmp(path, canvas):
    palette = sorted({p for row in canvas.pixels for p in row})
    assert len(palette) <= 256, path
    index = {colour: i for i, colour in enumerate(palette)}
    stride = (canvas.width + 3) & ~3
    rows = b"".join(bytes(index[p] for p in row) + b"\0" * (stride - canvas.width)
                    for row in reversed(canvas.pixels))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    header_size = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 0, len(rows), 2835, 2835,
                       len(palette), 0)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", header_size + len(rows), 0, 0, header_size))
        f.write(info + table + rows)


def icon_image(size):
    c = Canvas(size, size, None)
    scale = size / 24
    big = Canvas(24, 24, None)
    glyph_recorder(big, 0, 0)
    for y in range(size):
        for x in range(size):
            c.put(x, y, big.get(min(23, int(x / scale)), min(23, int(y / scale))))
    pixels = b"".join(bytes((p[2], p[1], p[0], 255)) if p else b"\0\0\0\0"
                      for row in reversed(c.pixels) for p in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(c.pixels):
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + bytes(mask)


def write_icon(path, sizes):
    images = [icon_image(s) for s in sizes]
    offset = 6 + 16 * len(images)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)))
        for size, image in zip(sizes, images):
            f.write(struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset))
            offset += len(image)
        for image in images:
            f.write(image)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for resource_id, glyph in BUTTONS.items():
        write_bmp(os.path.join(out, f"button_{resource_id}.bmp"), strip(glyph))
    write_bmp(os.path.join(out, "sort_up.bmp"), sort_arrow(True))
    write_bmp(os.path.join(out, "sort_down.bmp"), sort_arrow(False))
    write_icon(os.path.join(out, "quillet.ico"), [32, 16])


if __name__ == "__main__":
    main()
