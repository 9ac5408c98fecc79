"""A jetty: a timber deck 4 m wide reaching 16 m out over the water on pairs of posts, with
bollards, fender tyres at its head and a ladder down. Origin at the middle of its landward end,
on the deck; it reaches along +z and its posts stand 3 m down."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
L, W = 16.0, 4.0
j = m.Part("Jetty")
for k in range(16):                                                                     # planks
    j.box((0, -0.06, 0.5 + k * 1.0), (W, 0.12, 0.94), "wood" if k % 3 else "wood_dark")
for x in (-1.8, 1.8):
    j.box((x, -0.25, L / 2), (0.2, 0.26, L), "wood_dark")                               # stringers
    for k in range(5):
        j.cylinder((x, -1.6, 0.4 + k * (L - 0.8) / 4), 0.15, 3.0, "y", "wood_dark", segments=8)  # posts
    j.box((x, 0.12, L / 2), (0.14, 0.12, L), "wood_dark")                               # kerb
for z in (4.0, 10.0, 15.4):
    for x in (-1.6, 1.6):
        j.cylinder((x, 0.25, z), 0.12, 0.5, "y", "dark_steel", segments=8)               # bollards
        j.cylinder((x, 0.52, z), 0.16, 0.06, "y", "dark_steel", segments=8)
for x in (-1.2, 0.0, 1.2):
    j.cylinder((x, -0.45, L + 0.15), 0.3, 0.25, "z", "tyre", segments=10)                # fender tyres
for k in range(5):
    j.box((2.05, -0.5 - 0.45 * k, 12.0), (0.06, 0.05, 0.6), "steel")                    # ladder rungs
for z in (11.7, 12.3):
    j.box((2.05, -1.0, z), (0.06, 2.2, 0.05), "steel")
m.export()
