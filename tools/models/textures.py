#!/usr/bin/python3
"""Draws the ground textures into assets/textures/ (seamless, 256x256 RGBA PNG):

    /usr/bin/python3 tools/models/textures.py            every texture
    /usr/bin/python3 tools/models/textures.py grass      only that one

They are detail maps: near-white with the pattern in it, so the palette colour of the material
that uses them (asphalt grey, grass green) stays the colour a player sees, and one texture
serves a light and a dark variant. Everything tiles because the noise is made periodic (filtered
white noise in the frequency domain) and every stroke is drawn wrapped round the edges.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "textures")
SIZE = 256


def noise(rng, scale, size=SIZE):
    """Periodic noise in [0, 1]: white noise low-passed around `scale` pixels."""
    white = rng.standard_normal((size, size))
    f = np.fft.fftfreq(size)
    fx, fy = np.meshgrid(f, f)
    r = np.sqrt(fx * fx + fy * fy)
    filt = np.exp(-(r * scale) ** 2)
    out = np.real(np.fft.ifft2(np.fft.fft2(white) * filt))
    out -= out.min()
    return out / max(out.max(), 1e-9)


def fbm(rng, scales, weights):
    total = sum(w * noise(rng, s) for s, w in zip(scales, weights))
    total -= total.min()
    return total / max(total.max(), 1e-9)


def speckles(rng, count, radius, size=SIZE):
    """A map of small round dots, wrapped."""
    img = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(img)
    for _ in range(count):
        x, y = rng.uniform(0, size, 2)
        r = rng.uniform(radius * 0.5, radius)
        v = int(rng.uniform(120, 255))
        for ox in (-size, 0, size):
            for oy in (-size, 0, size):
                d.ellipse((x + ox - r, y + oy - r, x + ox + r, y + oy + r), fill=v)
    return np.asarray(img, dtype=np.float64) / 255.0


def wrapped_lines(rng, strokes, size=SIZE, width=1, blur=0.0):
    """Draws polylines (lists of points, value) wrapped round the edges into a float map."""
    img = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(img)
    for pts, v, w in strokes:
        for ox in (-size, 0, size):
            for oy in (-size, 0, size):
                d.line([(x + ox, y + oy) for x, y in pts], fill=int(v * 255), width=w or width)
    if blur:
        img = img.filter(ImageFilter.GaussianBlur(blur))
    return np.asarray(img, dtype=np.float64) / 255.0


def crack(rng, length, step=5.0):
    x, y = rng.uniform(0, SIZE, 2)
    a = rng.uniform(0, 2 * np.pi)
    pts = [(x, y)]
    for _ in range(length):
        a += rng.normal(0, 0.45)
        x += np.cos(a) * step
        y += np.sin(a) * step
        pts.append((x, y))
    return pts


def to_rgba(lum, tint=(1.0, 1.0, 1.0)):
    lum = np.clip(lum, 0.0, 1.0)
    rgb = np.stack([lum * tint[0], lum * tint[1], lum * tint[2]], axis=-1)
    rgba = np.concatenate([np.clip(rgb, 0, 1), np.ones(lum.shape + (1,))], axis=-1)
    return Image.fromarray((rgba * 255.0 + 0.5).astype(np.uint8), "RGBA")


def asphalt(rng):
    base = 0.84 + 0.12 * fbm(rng, [40, 12, 3], [0.5, 0.3, 0.2])
    light = speckles(rng, 900, 1.3)
    dark = speckles(rng, 700, 1.1)
    return base + 0.12 * light - 0.14 * dark


def asphalt_cracked(rng):
    lum = asphalt(rng)
    strokes = []
    for _ in range(7):
        main = crack(rng, int(rng.integers(25, 45)))
        strokes.append((main, 1.0, 2))
        for _ in range(3):  # branches
            i = int(rng.integers(0, len(main)))
            x, y = main[i]
            b = crack(rng, int(rng.integers(5, 12)), 4.0)
            dx, dy = x - b[0][0], y - b[0][1]
            strokes.append(([(px + dx, py + dy) for px, py in b], 0.8, 1))
    cracks = wrapped_lines(rng, strokes)
    edge = wrapped_lines(rng, strokes, width=4, blur=2.0)
    patches = (noise(rng, 30) > 0.72).astype(np.float64)  # worn patches of lighter aggregate
    return lum * (1.0 - 0.12 * edge) - 0.55 * cracks + 0.05 * patches


def grass(rng):
    base = 0.78 + 0.16 * fbm(rng, [50, 14, 4], [0.45, 0.35, 0.2])
    strokes = []
    for _ in range(1600):
        x, y = rng.uniform(0, SIZE, 2)
        a = rng.normal(-np.pi / 2, 0.5)
        l = rng.uniform(3, 7)
        strokes.append(([(x, y), (x + np.cos(a) * l, y + np.sin(a) * l)], rng.uniform(0.4, 1.0), 1))
    blades = wrapped_lines(rng, strokes)
    shade = wrapped_lines(rng, [(p, v, w) for p, v, w in strokes[::2]])
    return base + 0.18 * blades - 0.12 * shade


def concrete(rng):
    base = 0.86 + 0.1 * fbm(rng, [60, 20, 5], [0.5, 0.3, 0.2])
    pores = speckles(rng, 500, 0.9)
    stains = noise(rng, 45)
    return base - 0.08 * pores - 0.05 * np.clip(stains - 0.6, 0, 1) * 2.5


def dirt(rng):
    base = 0.76 + 0.2 * fbm(rng, [35, 10, 3], [0.45, 0.35, 0.2])
    pebbles = speckles(rng, 260, 2.6)
    grit = speckles(rng, 1200, 0.8)
    return base + 0.12 * pebbles - 0.1 * grit


def water(rng):
    # Sums of sines with whole numbers of periods across the tile, warped by periodic noise.
    yy, xx = np.mgrid[0:SIZE, 0:SIZE] / SIZE
    warp = noise(rng, 25) * 2.0 * np.pi
    waves = np.zeros((SIZE, SIZE))
    for kx, ky, w in ((3, 1, 0.5), (1, 4, 0.35), (5, -2, 0.25), (-2, 7, 0.15)):
        waves += w * np.sin(2 * np.pi * (kx * xx + ky * yy) + warp * 0.6)
    waves = (waves - waves.min()) / (waves.max() - waves.min())
    return 0.64 + 0.22 * waves ** 2


TEXTURES = {
    "asphalt": (asphalt, (1.0, 1.0, 1.0)),
    "asphalt_cracked": (asphalt_cracked, (1.0, 1.0, 1.0)),
    "grass": (grass, (0.97, 1.0, 0.94)),
    "concrete": (concrete, (1.0, 0.99, 0.97)),
    "dirt": (dirt, (1.0, 0.97, 0.93)),
    "water": (water, (0.9, 0.98, 1.0)),
}


def main(names):
    os.makedirs(OUT, exist_ok=True)
    for i, name in enumerate(sorted(TEXTURES)):
        if names and name not in names:
            continue
        fn, tint = TEXTURES[name]
        rng = np.random.default_rng(1000 + i)  # fixed seeds: the same pixels on every run
        path = os.path.join(OUT, name + ".png")
        to_rgba(fn(rng), tint).save(path, optimize=True)
        print("textures: wrote", path)


if __name__ == "__main__":
    main(sys.argv[1:])
