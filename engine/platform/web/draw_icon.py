#!/usr/bin/env python3
"""Draws the page's icon, SIZE x SIZE pixels, into a PNG: a trail that closes into a loop round
a dark hole, on the night blue of the page, with the runner at the trail's head. Full bleed, so
that a launcher may crop it to any mask shape.

  draw_icon.py SIZE OUT.png
"""
import math
import struct
import sys
import zlib

BACKGROUND = (27, 42, 58)
GROUND = (88, 170, 112)
HOLE = (16, 22, 30)
TRAIL = (250, 246, 236)
RUNNER = (255, 150, 60)


def colour_at(x, y):
    """The icon's colour at (x, y) in units of the icon's side (0..1, y down)."""
    dx, dy = x - 0.5, y - 0.53
    # The trail: a ring round the hole, and its tail running in from the lower left.
    ring = abs(math.hypot(dx, dy * 1.25) - 0.27)
    tx, ty = 0.17, 0.86
    ex, ey = 0.33, 0.70
    t = max(0.0, min(1.0, ((x - tx) * (ex - tx) + (y - ty) * (ey - ty)) / ((ex - tx) ** 2 + (ey - ty) ** 2)))
    tail = math.hypot(x - (tx + t * (ex - tx)), y - (ty + t * (ey - ty)))
    if math.hypot(x - 0.74, y - 0.33) < 0.075:
        return RUNNER
    if min(ring, tail) < 0.035:
        return TRAIL
    if math.hypot(dx, dy * 1.25) < 0.2:
        return HOLE
    if math.hypot(dx, (dy - 0.02) * 1.6) < 0.43:
        return GROUND
    return BACKGROUND


def draw(size):
    rows = []
    samples = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            r = g = b = 0
            for sx, sy in samples:
                c = colour_at((px + sx) / size, (py + sy) / size)
                r, g, b = r + c[0], g + c[1], b + c[2]
            row += bytes((r // 4, g // 4, b // 4))
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    size = int(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(png(size, draw(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
