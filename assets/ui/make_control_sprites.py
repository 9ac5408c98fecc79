#!/usr/bin/env python3
"""Draws the machine panels' joystick sprites into this folder (PNG, RGBA).

A round base with a ring and four direction arrows, and a round knob. Edges are anti-aliased from
signed distances. Pure Python (zlib only): `python3 assets/ui/make_control_sprites.py`.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def cover(d):
    """Coverage of a pixel whose centre is d pixels inside (positive) an edge."""
    return max(0.0, min(1.0, d + 0.5))


def triangle_distance(px, py, a, b, c):
    """Signed distance, positive inside, of a point to the edges of a triangle (either winding)."""
    area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    o = 1.0 if area > 0 else -1.0
    d = float("inf")
    for (x0, y0), (x1, y1) in ((a, b), (b, c), (c, a)):
        ex, ey = x1 - x0, y1 - y0
        d = min(d, o * (ex * (py - y0) - ey * (px - x0)) / math.hypot(ex, ey))
    return d


def disc_sprite(name, size, fill, ring, ring_width, arrows=False):
    c = size / 2.0
    outer = c - 2.0
    tris = []
    if arrows:
        r, t = outer - ring_width * 2.5, size * 0.06
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            tip = (c + dx * r, c + dy * r)
            bx, by = c + dx * (r - t * 1.6), c + dy * (r - t * 1.6)
            tris.append((tip, (bx + dy * t, by + dx * t), (bx - dy * t, by - dx * t)))
    px = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            fx, fy = x + 0.5, y + 0.5
            r = math.hypot(fx - c, fy - c)
            body = cover(outer - r)
            if body <= 0.0:
                continue
            ringness = cover(r - (outer - ring_width))
            mark = max((cover(triangle_distance(fx, fy, *t)) for t in tris), default=0.0)
            top = max(ringness, mark)
            colour = [fill[i] + (ring[i] - fill[i]) * top for i in range(4)]
            colour[3] *= body
            px[(y * size + x) * 4:(y * size + x) * 4 + 4] = bytes(int(round(v)) for v in colour)
    write_png(os.path.join(HERE, name), size, size, px)


if __name__ == "__main__":
    disc_sprite("joystick_base.png", 256, (20, 28, 44, 150), (255, 255, 255, 210), 5, arrows=True)
    disc_sprite("joystick_knob.png", 128, (255, 176, 0, 235), (255, 255, 255, 235), 5)
