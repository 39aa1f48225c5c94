#!/usr/bin/env python3
"""Regenerates the program's pictures as BMP files:
  GreenTick.bmp, RedTick.bmp  36 x 18, 16 colours: a tick, normal and greyed side by side
  VELKTarlen.bmp              32 x 32, 24-bit: the application icon
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 standard colours, in palette order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_GREEN, SILVER, GREY, RED, GREEN, WHITE, OLIVE, MAROON = 0, 2, 7, 8, 9, 10, 15, 3, 1


def write_bmp4(path, pixels):
    h, w = len(pixels), len(pixels[0])
    row = ((w + 1) // 2 + 3) // 4 * 4
    data = b""
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(0, w, 2):
            hi = pixels[y][x]
            lo = pixels[y][x + 1] if x + 1 < w else 0
            line.append(hi << 4 | lo)
        data += bytes(line) + b"\0" * (row - len(line))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 3780, 3780, 16, 0)
    open(path, "wb").write(header + info + pal + data)


def write_bmp24(path, pixels):
    h, w = len(pixels), len(pixels[0])
    row = (w * 3 + 3) // 4 * 4
    data = b""
    for y in range(h - 1, -1, -1):
        line = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in pixels[y])
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    open(path, "wb").write(header + info + data)


def on_tick(x, y):
    """Whether the pixel centre lies on the tick's two strokes (18 x 18 cell)."""
    px, py = x + 0.5, y + 0.5

    def near(ax, ay, bx, by, width):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy) <= width

    return near(3, 9, 7, 14, 1.6) or near(7, 14, 15, 3, 1.6)


def tick(colour, shade):
    """36 x 18: the tick in its colour with a darker edge, then the greyed tick."""
    # Olive (palette 3) is the transparent colour, as the bottom-left pixel says.
    rows = []
    for y in range(18):
        row = []
        for half in range(2):
            for x in range(18):
                if on_tick(x, y):
                    row.append((colour if half == 0 else GREY))
                elif on_tick(x - 1, y - 1):
                    row.append(shade if half == 0 else WHITE)
                else:
                    row.append(OLIVE)
        rows.append(row)
    return rows


def icon():
    rows = []
    for y in range(32):
        row = []
        for x in range(32):
            cx, cy = x - 15.5, y - 15.5
            r = math.hypot(cx, cy)
            if r <= 15:
                # A maroon disc with a light ring and a white check mark.
                shade = int(40 * (1 - r / 15))
                colour = (128 + shade, 16 + shade // 2, 16 + shade // 2)
                if 12.5 <= r <= 14:
                    colour = (230, 200, 120)
                px, py = (x / 32.0) * 18, (y / 32.0) * 18
                if on_tick(int(px), int(py)):
                    colour = (255, 255, 255)
            else:
                colour = (192, 192, 192)
            row.append(colour)
        rows.append(row)
    return rows


write_bmp4(os.path.join(HERE, "GreenTick.bmp"), tick(GREEN, DARK_GREEN))
write_bmp4(os.path.join(HERE, "RedTick.bmp"), tick(RED, MAROON))
write_bmp24(os.path.join(HERE, "VELKTarlen.bmp"), icon())
