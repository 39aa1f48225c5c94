#!/usr/bin/env python3
"""Regenerates the program's pictures:
  GreenTick.bmp, RedTick.bmp  36 x 18, 16 colours: a tick, normal and greyed side by side
  VELKTarlen.bmp              32 x 32, 24-bit: the application icon, as the window shows it
  icons/VELKTarlen-N.png      the same icon at N = 32, 48, 64, 128, 256 px, with alpha,
  icons/VELKTarlen.svg        and drawn as a vector: for the desktop's icon theme
  icons/VELKTarlen.ico        the PNGs in one icon file: the Windows program's icon
All of the icon's forms come from the one description in icon_colour() below.
"""
import math
import os
import struct
import zlib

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


# The icon on a 32-unit square: a maroon disc of radius 15 (lighter towards the
# centre) with a light ring from 12.5 to 14, and a white tick along the strokes of
# on_tick() scaled from its 18-unit cell.
DISC, RING_IN, RING_OUT = 15.0, 12.5, 14.0
RING = (230, 200, 120)
TICK_STROKES = [(3, 9), (7, 14), (15, 3)]  # in the 18-unit cell
TICK_WIDTH = 1.6  # half the stroke, in the 18-unit cell


def icon_colour(u, v, on_the_tick):
    """The colour at point (u, v) of the 32-unit square, or None outside the disc;
    on_the_tick says whether the point lies on the tick."""
    r = math.hypot(u - 16, v - 16)
    if r > DISC:
        return None
    shade = int(40 * (1 - r / DISC))
    colour = (128 + shade, 16 + shade // 2, 16 + shade // 2)
    if RING_IN <= r <= RING_OUT:
        colour = RING
    if on_the_tick:
        colour = (255, 255, 255)
    return colour


def on_tick_at(px, py):
    def near(ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy) <= TICK_WIDTH

    (ax, ay), (bx, by), (cx, cy) = TICK_STROKES
    return near(ax, ay, bx, by) or near(bx, by, cx, cy)


def icon():
    """32 x 32 for the window: pixel centres, the tick by whole cells, on silver."""
    rows = []
    for y in range(32):
        row = []
        for x in range(32):
            c = icon_colour(x + 0.5, y + 0.5, on_tick(int(x * 18 / 32.0), int(y * 18 / 32.0)))
            row.append(c if c is not None else (192, 192, 192))
        rows.append(row)
    return rows


def icon_rgba(size, samples=4):
    """size x size with alpha, each pixel averaged over samples x samples points."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) * 32.0 / size
                    v = (y + (sy + 0.5) / samples) * 32.0 / size
                    c = icon_colour(u, v, on_tick_at(u * 18 / 32.0, v * 18 / 32.0))
                    if c is not None:
                        acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 1
            n = acc[3]
            row.append((0, 0, 0, 0) if n == 0 else
                       (acc[0] // n, acc[1] // n, acc[2] // n, 255 * n // (samples * samples)))
        rows.append(row)
    return rows


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def icon_svg():
    """The icon as a vector, on the same 32-unit square."""
    k = 32 / 18.0
    tick = " ".join("%.3f,%.3f" % (x * k, y * k) for x, y in TICK_STROKES)
    return """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <defs>
    <radialGradient id="disc" cx="16" cy="16" r="%(disc)g" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#a82a2a"/>
      <stop offset="1" stop-color="#801010"/>
    </radialGradient>
  </defs>
  <circle cx="16" cy="16" r="%(disc)g" fill="url(#disc)"/>
  <circle cx="16" cy="16" r="%(ring)g" fill="none" stroke="#e6c878" stroke-width="%(ringw)g"/>
  <polyline points="%(tick)s" fill="none" stroke="#ffffff" stroke-width="%(tickw).3f"
            stroke-linecap="round" stroke-linejoin="round"/>
</svg>
""" % {"disc": DISC, "ring": (RING_IN + RING_OUT) / 2, "ringw": RING_OUT - RING_IN,
       "tick": tick, "tickw": 2 * TICK_WIDTH * k}


write_bmp4(os.path.join(HERE, "GreenTick.bmp"), tick(GREEN, DARK_GREEN))
write_bmp4(os.path.join(HERE, "RedTick.bmp"), tick(RED, MAROON))
write_bmp24(os.path.join(HERE, "VELKTarlen.bmp"), icon())
os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
for n in (32, 48, 64, 128, 256):
    write_png(os.path.join(HERE, "icons", "VELKTarlen-%d.png" % n), icon_rgba(n))
open(os.path.join(HERE, "icons", "VELKTarlen.svg"), "w").write(icon_svg())


def write_ico(path, pngs):
    """An icon file of PNG images (as Windows reads them since Vista), 16 px made too."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    entries, data = b"", b""
    offset = 6 + 16 * len(pngs)
    for size, png in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset)
        data += png
        offset += len(png)
    open(path, "wb").write(header + entries + data)


def png_bytes(size):
    scratch = os.path.join(HERE, "icons", ".ico-%d.png" % size)
    write_png(scratch, icon_rgba(size))
    data = open(scratch, "rb").read()
    os.remove(scratch)
    return data


write_ico(os.path.join(HERE, "icons", "VELKTarlen.ico"),
          [(n, png_bytes(n)) for n in (16, 32, 48, 64, 256)])
