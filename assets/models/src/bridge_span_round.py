"""A round bridge span: a 15 m arch of stone-grey concrete carrying a 9 m deck, with spandrel
posts between the arch and the deck, kerbs and railings. Origin at the middle of the road
surface; the span runs along z and the arch springs 4 m below the road at each end."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
L, W, RISE, SPRING = 15.0, 9.0, 3.2, -4.0

span = m.Part("Span")
span.box((0, -0.3, 0), (W, 0.6, L), "concrete", bevel=0.05)                          # deck
span.box((0, 0.015, 0), (7.2, 0.03, L), "asphalt")
for k in range(4):
    span.box((0, 0.035, -6.0 + 4.0 * k), (0.15, 0.01, 2.0), "white")


def arch_y(z):
    return SPRING + RISE * (1.0 - (z / (L / 2)) ** 2)


# The arch barrel as a loft of cross-sections along z.
sections = []
for k in range(13):
    z = -L / 2 + L * k / 12
    y = arch_y(z)
    sections.append((z, [(-3.4, y - 0.45), (-3.4, y + 0.35), (3.4, y + 0.35), (3.4, y - 0.45)]))
span.loft(sections, "concrete_dark")
for k in range(1, 12):                                                                  # spandrel posts
    z = -L / 2 + L * k / 12
    top, bottom = -0.6, arch_y(z) + 0.35
    if top - bottom > 0.1:
        for x in (-2.6, 2.6):
            span.box((x, (top + bottom) / 2, z), (0.5, top - bottom, 0.5), "concrete")
for x in (-1, 1):
    span.box((x * 4.1, 0.15, 0), (0.8, 0.3, L), "concrete_dark", bevel=0.04)
    for k in range(6):
        span.box((x * 4.35, 0.75, -6.25 + 2.5 * k), (0.1, 0.9, 0.1), "steel")
    span.box((x * 4.35, 1.2, 0), (0.08, 0.08, L), "steel")
m.export()
