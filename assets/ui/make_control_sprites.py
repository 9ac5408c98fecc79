#!/usr/bin/python3
"""Draws the machine panels' joystick sprites into this folder (PNG, RGBA), with PIL.

A round base with a ring and four direction ticks, and a round knob, both anti-aliased by
drawing at four times the size and scaling down. Run `/usr/bin/python3 assets/ui/make_control_sprites.py` (the system Python, where python3-pil lives).
"""

import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling


def disc_sprite(name, size, fill, ring, ring_width, ticks=False):
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = 2 * SS
    d.ellipse([m, m, s - m, s - m], fill=fill, outline=ring, width=ring_width * SS)
    if ticks:
        c, r, t = s / 2, s / 2 - m - ring_width * SS * 2, s * 0.06
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            tip = (c + dx * r, c + dy * r)
            base = (c + dx * (r - t * 1.6), c + dy * (r - t * 1.6))
            side = (dy * t, dx * t)
            d.polygon([tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])],
                      fill=ring)
    img = img.resize((size, size), Image.LANCZOS)
    img.save(os.path.join(HERE, name))


if __name__ == "__main__":
    disc_sprite("joystick_base.png", 256, (20, 28, 44, 150), (255, 255, 255, 200), 5, ticks=True)
    disc_sprite("joystick_knob.png", 128, (255, 176, 0, 235), (255, 255, 255, 235), 5)
