"""An intact bridge span: a concrete deck 9 m wide and 15 m long on two girders, an asphalt
road with lane marks, kerbs and steel railings. Origin at the middle of the road surface; the
span runs along z."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
L, W = 15.0, 9.0

span = m.Part("Span")
span.box((0, -0.4, 0), (W, 0.8, L), "concrete", bevel=0.05)                          # deck slab
span.box((0, 0.015, 0), (7.2, 0.03, L), "asphalt")                                    # road surface
for k in range(4):
    span.box((0, 0.035, -6.0 + 4.0 * k), (0.15, 0.01, 2.0), "white")                  # centre line
for x in (-3.45, 3.45):
    span.box((x, 0.035, 0), (0.12, 0.01, L), "white")                                 # edge lines
for x in (-1, 1):
    span.box((x * 4.1, 0.15, 0), (0.8, 0.3, L), "concrete_dark", bevel=0.04)           # kerbs
    span.box((x * 2.4, -1.05, 0), (1.0, 0.5, L), "concrete_dark")                      # girders
    span.box((x * 2.4, -1.32, 0), (1.6, 0.08, L), "concrete_dark")                     # girder flanges
    for k in range(6):
        span.box((x * 4.35, 0.75, -6.25 + 2.5 * k), (0.1, 0.9, 0.1), "steel")          # railing posts
    span.box((x * 4.35, 1.2, 0), (0.08, 0.08, L), "steel")                             # top rail
    span.box((x * 4.35, 0.8, 0), (0.05, 0.05, L), "steel")                             # mid rail
m.export()
