"""The slot marker: where a load goes. A square frame 2.4 m across with corner brackets and an
arrow on each side pointing in, drawn 2 cm high, painted white so the scene's material (the
palette's "slot" or "marker") gives it its colour. Origin at its middle, on the ground."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
S, T, H = 2.4, 0.12, 0.02
s = m.Part("Slot")
for x in (-1, 1):
    s.box((x * (S / 2 - T / 2), H / 2, 0), (T, H, S), "white")
    s.box((0, H / 2, x * (S / 2 - T / 2)), (S - 2 * T, H, T), "white")
    for z in (-1, 1):
        s.box((x * (S / 2 + 0.12), H / 2, z * (S / 2 - 0.15)), (0.08, H, 0.5), "white")   # corner brackets
        s.box((x * (S / 2 - 0.15), H / 2, z * (S / 2 + 0.12)), (0.5, H, 0.08), "white")
for rot in (0, 90, 180, 270):                                                          # arrows pointing in
    a = math.radians(rot)
    cx, cz = math.sin(a) * (S / 2 + 0.45), math.cos(a) * (S / 2 + 0.45)
    tip = (math.sin(a) * (S / 2 + 0.15), math.cos(a) * (S / 2 + 0.15))
    left = (cx + math.cos(a) * 0.25, cz - math.sin(a) * 0.25)
    right = (cx - math.cos(a) * 0.25, cz + math.sin(a) * 0.25)
    s.prism([left, tip, right], 0.0, H, "white")
m.export()
