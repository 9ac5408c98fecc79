"""A bundle of steel rods for the crane: twelve rusty rods 6 m long, strapped twice, with a
sling on top for the hook. Origin at the middle of its underside; the rods run along z."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
L, R = 6.0, 0.05
b = m.Part("RodBundle")
rows = [4, 3, 3, 2]
for j, n in enumerate(rows):
    for i in range(n):
        x = (i - (n - 1) / 2) * 2.05 * R
        y = R + j * 1.75 * R
        b.cylinder((x, y, 0), R, L, "z", "rebar", segments=6, smooth=False)
for z in (-1.8, 1.8):
    b.box((0, 0.2, z), (0.5, 0.45, 0.06), "orange", bevel=0.01)                          # straps
    b.cylinder((0, 0.55, z * 0.5), 0.02, 1.95, (0, 0.9, -z), "black", segments=5)      # sling legs
b.cylinder((0, 0.95, 0), 0.08, 0.03, "z", "steel", segments=8)                          # sling ring
m.export()
