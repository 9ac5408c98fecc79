#!/usr/bin/env python3
"""Draws the menu sprites of Rebuild City into this folder (PNG, RGBA).

Every picture is made here from shapes, so the art is our own and can be re-made or restyled by
changing a colour below and running `python3 assets/ui/make_sprites.py`. Edges are anti-aliased
from signed distances, so no supersampling is needed. Pure Python (zlib only), a few seconds.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, rgb, a):
        """Source-over one pixel with straight alpha."""
        if a <= 0.0:
            return
        p = self.px[y * self.w + x]
        da = p[3]
        oa = a + da * (1.0 - a)
        if oa <= 0.0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * da * (1.0 - a)) / oa
        p[3] = oa

    def shape(self, sdf, colour, box=None, alpha=1.0):
        """Fills where sdf(x, y) < 0; colour is an (r, g, b) or a function of (x, y)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(x1) + 2), min(self.h, int(y1) + 2)
        for y in range(y0, y1):
            for x in range(x0, x1):
                d = sdf(x + 0.5, y + 0.5)
                cov = clamp01(0.5 - d)
                if cov > 0.0:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, c[:3], cov * alpha * (c[3] if len(c) > 3 else 1.0))

    def save(self, name):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(int(round(clamp01(v) * 255)) for v in p)

        def chunk(tag, data):
            c = tag + data
            return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png)
        print("wrote", name, self.w, "x", self.h)


# --- signed distances ---------------------------------------------------------------------

def rrect(cx, cy, hw, hh, r):
    def f(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return f


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, thickness):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - thickness / 2.0


def box(x0, y0, x1, y1):
    return rrect((x0 + x1) / 2.0, (y0 + y1) / 2.0, (x1 - x0) / 2.0, (y1 - y0) / 2.0, 0.0)


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def vgrad(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, clamp01((y - y0) / max(1.0, y1 - y0)))


# --- pictures -----------------------------------------------------------------------------

def button(name, top, bottom, lip, w=384, h=128):
    c = Canvas(w, h)
    r, pad, lip_h = 40, 4, 10
    body_h = h - 2 * pad - lip_h
    cx = w / 2.0
    # A darker lip under the face gives the button its press depth.
    c.shape(rrect(cx, pad + lip_h + body_h / 2.0, w / 2.0 - pad, body_h / 2.0, r), hex_rgb(lip))
    c.shape(rrect(cx, pad + body_h / 2.0, w / 2.0 - pad, body_h / 2.0, r),
            vgrad(hex_rgb(top), hex_rgb(bottom), pad, pad + body_h))
    # A soft shine across the upper half.
    c.shape(rrect(cx, pad + body_h * 0.27, w / 2.0 - pad - 18, body_h * 0.17, r * 0.5), (1, 1, 1), alpha=0.22)
    c.save(name)


def panel(name, w=512, h=384):
    c = Canvas(w, h)
    c.shape(rrect(w / 2.0, h / 2.0 + 4, w / 2.0 - 4, h / 2.0 - 8, 44), (0.0, 0.0, 0.0), alpha=0.35)
    c.shape(rrect(w / 2.0, h / 2.0, w / 2.0 - 6, h / 2.0 - 8, 40), hex_rgb("#2b6cb0"))
    c.shape(rrect(w / 2.0, h / 2.0, w / 2.0 - 14, h / 2.0 - 16, 32),
            vgrad(hex_rgb("#ffffff"), hex_rgb("#e4ecf5"), 16, h - 16))
    c.save(name)


def tile(name, top, bottom, lip, size=200):
    c = Canvas(size, size)
    r, pad, lip_h = 38, 4, 12
    body = size - 2 * pad - lip_h
    c.shape(rrect(size / 2.0, pad + lip_h + body / 2.0, size / 2.0 - pad, body / 2.0, r), hex_rgb(lip))
    c.shape(rrect(size / 2.0, pad + body / 2.0, size / 2.0 - pad, body / 2.0, r),
            vgrad(hex_rgb(top), hex_rgb(bottom), pad, pad + body))
    c.shape(rrect(size / 2.0, pad + body * 0.22, size / 2.0 - 22, body * 0.12, 16), (1, 1, 1), alpha=0.25)
    c.save(name)


def padlock(c, cx, cy, s, body_rgb, shackle_rgb):
    """A padlock of height about 1.6 s centred near (cx, cy)."""
    shackle = intersect(ring(cx, cy - 0.25 * s, 0.42 * s, 0.16 * s), box(cx - s, cy - s, cx + s, cy - 0.25 * s))
    legs = lambda x, y: min(box(cx - 0.50 * s, cy - 0.26 * s, cx - 0.34 * s, cy + 0.1 * s)(x, y),
                            box(cx + 0.34 * s, cy - 0.26 * s, cx + 0.50 * s, cy + 0.1 * s)(x, y))
    c.shape(lambda x, y: min(shackle(x, y), legs(x, y)), shackle_rgb)
    c.shape(rrect(cx, cy + 0.38 * s, 0.62 * s, 0.44 * s, 0.14 * s),
            vgrad(mix(body_rgb, (1, 1, 1), 0.25), body_rgb, cy - 0.06 * s, cy + 0.82 * s))
    keyhole = lambda x, y: min(circle(cx, cy + 0.30 * s, 0.10 * s)(x, y),
                               box(cx - 0.045 * s, cy + 0.30 * s, cx + 0.045 * s, cy + 0.56 * s)(x, y))
    c.shape(keyhole, (0.18, 0.13, 0.05))


def lock_tile(name, size=200):
    c = Canvas(size, size)
    # Covers the whole tile (lip included), so a locked level reads as dimmed.
    c.shape(rrect(size / 2.0, size / 2.0, size / 2.0 - 4, size / 2.0 - 4, 38), (0.08, 0.10, 0.14), alpha=0.72)
    padlock(c, size / 2.0, size * 0.36, size * 0.36, hex_rgb("#f2c14e"), hex_rgb("#d9dee6"))
    c.save(name)


def bar(name, top, bottom, border=None, w=640, h=56):
    c = Canvas(w, h)
    if border:
        c.shape(rrect(w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, h / 2.0 - 2), hex_rgb(border))
        c.shape(rrect(w / 2.0, h / 2.0, w / 2.0 - 7, h / 2.0 - 7, h / 2.0 - 7), vgrad(hex_rgb(top), hex_rgb(bottom), 7, h - 7))
    else:
        c.shape(rrect(w / 2.0, h / 2.0, w / 2.0 - 7, h / 2.0 - 7, h / 2.0 - 7), vgrad(hex_rgb(top), hex_rgb(bottom), 7, h - 7))
        c.shape(rrect(w / 2.0, h * 0.34, w / 2.0 - 18, h * 0.10, h * 0.1), (1, 1, 1), alpha=0.3)
    c.save(name)


def logo(name, size=320):
    c = Canvas(size, size)
    m = size / 2.0
    c.shape(circle(m, m + 6, m - 8), (0, 0, 0), alpha=0.3)
    c.shape(circle(m, m, m - 8), hex_rgb("#ffffff"))
    c.shape(circle(m, m, m - 20), vgrad(hex_rgb("#ffb347"), hex_rgb("#e8661b"), 20, size - 20))
    white = hex_rgb("#ffffff")
    deck_y = m + 0.18 * size
    # The bridge: an arch over the river, the deck with hangers, and two towers.
    arch = intersect(ring(m, deck_y + 0.05 * size, 0.30 * size, 0.05 * size), box(0, 0, size, deck_y))
    c.shape(arch, white)
    c.shape(box(m - 0.36 * size, deck_y - 0.025 * size, m + 0.36 * size, deck_y + 0.025 * size), white)
    for k in (-2, -1, 0, 1, 2):
        x = m + k * 0.095 * size
        top = deck_y + 0.05 * size - math.sqrt(max(0.0, (0.30 * size) ** 2 - (x - m) ** 2))
        c.shape(box(x - 0.01 * size, top, x + 0.01 * size, deck_y), white)
    for x in (m - 0.30 * size, m + 0.30 * size):
        c.shape(box(x - 0.03 * size, deck_y - 0.02 * size, x + 0.03 * size, deck_y + 0.16 * size), white)
    # Water lines under the deck.
    for i, y in enumerate((deck_y + 0.20 * size, deck_y + 0.245 * size)):
        half = 0.20 * size - i * 0.06 * size
        c.shape(rrect(m, y, half, 0.012 * size, 0.012 * size), white, alpha=0.8)
    c.save(name)


def background(name, w=960, h=540):
    c = Canvas(w, h)
    sky_top, sky_mid, horizon = hex_rgb("#16244a"), hex_rgb("#5b4a8a"), hex_rgb("#f29e5c")

    def sky(x, y):
        t = y / (h * 0.72)
        return mix(sky_top, sky_mid, clamp01(t * 1.6)) if t < 0.62 else mix(sky_mid, horizon, clamp01((t - 0.62) / 0.38))
    c.shape(lambda x, y: -1.0, sky)
    c.shape(circle(w * 0.72, h * 0.60, 46), hex_rgb("#ffd58a"), alpha=0.95)
    c.shape(circle(w * 0.72, h * 0.60, 80), hex_rgb("#ffd58a"), alpha=0.18)
    # Two rows of city blocks; the far row paler, the near one darker with lit windows.
    seed = 7

    def rnd():
        nonlocal seed
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        return seed / 0x7FFFFFFF
    for row, (base, colour, hmin, hmax) in enumerate(((h * 0.74, "#6d5a8e", 40, 130), (h * 0.78, "#2c2546", 60, 190))):
        x = -10.0
        while x < w:
            bw = 34 + rnd() * 60
            bh = hmin + rnd() * (hmax - hmin)
            top = base - bh
            c.shape(box(x, top, x + bw - 4, base + 2), hex_rgb(colour))
            if row == 1:
                for wy in range(int(top + 12), int(base - 10), 18):
                    for wx in range(int(x + 8), int(x + bw - 12), 14):
                        if rnd() < 0.3:
                            c.shape(box(wx, wy, wx + 6, wy + 8), hex_rgb("#ffcf73"), alpha=0.85)
            x += bw
    # River and the broken bridge in front.
    c.shape(box(0, h * 0.78, w, h), vgrad(hex_rgb("#3b5b8c"), hex_rgb("#1a2c4d"), h * 0.78, h))
    for i in range(9):
        y = h * 0.81 + i * 11
        c.shape(rrect(w * (0.15 + 0.09 * i % 0.8), y, 40 + 8 * (i % 3), 1.5, 1.5), hex_rgb("#9fc2ee"), alpha=0.35)
    deck_y = h * 0.70
    dark = hex_rgb("#141a2b")
    c.shape(box(0, deck_y, w * 0.40, deck_y + 16), dark)
    c.shape(box(w * 0.55, deck_y, w, deck_y + 16), dark)
    # The fallen span, tilted into the water.
    c.shape(lambda x, y: abs((y - deck_y - 8) - (x - w * 0.40) * 0.55) - 8 if w * 0.40 <= x <= w * 0.52 else 1e9, dark)
    for px in (w * 0.10, w * 0.28, w * 0.66, w * 0.85):
        c.shape(box(px - 9, deck_y + 16, px + 9, h), dark)
    for rx in range(0, int(w * 0.40), 22):
        c.shape(box(rx, deck_y - 14, rx + 4, deck_y), dark)
    for rx in range(int(w * 0.55), w, 22):
        c.shape(box(rx, deck_y - 14, rx + 4, deck_y), dark)
    c.shape(box(0, deck_y - 16, w * 0.40, deck_y - 12), dark)
    c.shape(box(w * 0.55, deck_y - 16, w, deck_y - 12), dark)
    # A crane at work on the far bank.
    cx = w * 0.86
    c.shape(box(cx - 4, deck_y - 150, cx + 4, deck_y), hex_rgb("#f0a030"))
    c.shape(box(cx - 110, deck_y - 156, cx + 40, deck_y - 148), hex_rgb("#f0a030"))
    c.shape(box(cx - 92, deck_y - 148, cx - 90, deck_y - 80), hex_rgb("#d8dde6"))
    c.shape(box(cx - 100, deck_y - 80, cx - 82, deck_y - 68), hex_rgb("#f0a030"))
    c.save(name)


# --- driving controls -----------------------------------------------------------------------
# Translucent pads with white pictograms: they read on a sunny screen over any scenery, and a
# thumb on them hides no more of the road than it must.

def polygon(points):
    """A convex polygon (points counter-clockwise in image space, y down): max of edge distances."""
    edges = []
    n = len(points)
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        ex, ey = x1 - x0, y1 - y0
        length = math.hypot(ex, ey)
        edges.append((x0, y0, ey / length, -ex / length))
    return lambda x, y: max((x - x0) * nx + (y - y0) * ny for x0, y0, nx, ny in edges)


def union(a, b):
    return lambda x, y: min(a(x, y), b(x, y))


def pad(name, w, h, radius):
    c = Canvas(w, h)
    c.shape(rrect(w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3, radius), (0.08, 0.11, 0.18), alpha=0.55)
    c.shape(subtract(rrect(w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3, radius),
                     rrect(w / 2.0, h / 2.0, w / 2.0 - 11, h / 2.0 - 11, radius - 8)), (1, 1, 1), alpha=0.9)
    c.save(name)


def arrow_icon(name, pointing_left, size=128):
    c = Canvas(size, size)
    s = size / 128.0
    tip, back = (18 * s, 110 * s) if pointing_left else (110 * s, 18 * s)
    head_back = 62 * s
    head = polygon([(tip, 64 * s), (head_back, 20 * s), (head_back, 108 * s)]) if pointing_left else \
        polygon([(tip, 64 * s), (head_back, 108 * s), (head_back, 20 * s)])
    shaft = box(min(head_back, back), 48 * s, max(head_back, back), 80 * s)
    c.shape(union(head, shaft), (1, 1, 1))
    c.save(name)


def gas_icon(name, w=128, h=160):
    """An accelerator pedal with an up chevron above it."""
    c = Canvas(w, h)
    c.shape(rrect(w / 2.0, h * 0.66, w * 0.3, h * 0.26, 14), (1, 1, 1))
    for i in range(3):
        c.shape(box(w * 0.28, h * (0.50 + 0.11 * i), w * 0.72, h * (0.50 + 0.11 * i) + 6), (0.08, 0.11, 0.18), alpha=0.8)
    c.shape(subtract(polygon([(w / 2.0, 4), (w * 0.88, h * 0.3), (w * 0.12, h * 0.3)]),
                     polygon([(w / 2.0, 30), (w * 0.7, h * 0.3 + 2), (w * 0.3, h * 0.3 + 2)])), (1, 1, 1))
    c.save(name)


def reverse_icon(name, size=128):
    """A bar with a chevron under it pointing back."""
    c = Canvas(size, size)
    c.shape(subtract(polygon([(size / 2.0, size - 10), (size * 0.12, size * 0.42), (size * 0.88, size * 0.42)]),
                     polygon([(size / 2.0, size - 40), (size * 0.3, size * 0.42 - 2), (size * 0.7, size * 0.42 - 2)])),
            (1, 1, 1))
    c.shape(rrect(size / 2.0, size * 0.2, size * 0.3, 10, 8), (1, 1, 1))
    c.save(name)


def throttle_parts():
    """The ship's throttle: a tall track, its fill and a grip handle."""
    w, h = 96, 384
    c = Canvas(w, h)
    c.shape(rrect(w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3, 40), (0.08, 0.11, 0.18), alpha=0.55)
    c.shape(subtract(rrect(w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3, 40),
                     rrect(w / 2.0, h / 2.0, w / 2.0 - 10, h / 2.0 - 10, 33)), (1, 1, 1), alpha=0.9)
    c.save("throttle_track.png")
    c = Canvas(64, 64)
    c.shape(rrect(32, 32, 29, 29, 22), vgrad(hex_rgb("#ffd45c"), hex_rgb("#f07a1a"), 0, 64))
    c.save("throttle_fill.png")
    c = Canvas(160, 96)
    c.shape(rrect(80, 48, 76, 40, 26), vgrad(hex_rgb("#f4f6f9"), hex_rgb("#ccd3dc"), 8, 88))
    for i in range(3):
        c.shape(box(40, 34 + 12 * i, 120, 38 + 12 * i), (0.35, 0.4, 0.48))
    c.save("throttle_handle.png")


if __name__ == "__main__":
    button("button_orange.png", "#ffbe55", "#f07a1a", "#a94d0c")
    button("button_blue.png", "#66b6ff", "#2b6fdb", "#1b448c")
    button("button_grey.png", "#f4f6f9", "#ccd3dc", "#8892a1")
    panel("panel.png")
    tile("level_tile.png", "#ffd45c", "#f59a1f", "#b15e0c")
    lock_tile("lock.png")
    bar("bar_frame.png", "#10182a", "#1e2a44", border="#e9eef5")
    bar("bar_fill.png", "#8be36a", "#2f9e3a")
    logo("logo.png")
    logo("icon.png", size=256)  # the window's and the desktop entry's icon
    background("background.png")
    pad("pad_round.png", 192, 192, 96)
    pad("pad_tall.png", 200, 240, 48)
    arrow_icon("icon_left.png", True)
    arrow_icon("icon_right.png", False)
    gas_icon("icon_gas.png")
    reverse_icon("icon_reverse.png")
    throttle_parts()
