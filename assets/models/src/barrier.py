"""A roadworks barrier: a red-and-white striped board 2 m long on two steel A-frame legs with
rubber feet and a warning light. Origin at its middle, on the ground; the board runs along x."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
b = m.Part("Barrier")
for k in range(8):
    b.box((-0.875 + 0.25 * k, 0.85, 0), (0.25, 0.3, 0.04), "red" if k % 2 == 0 else "white")
b.box((0, 0.85, 0), (2.02, 0.32, 0.02), "dark_steel")
for x in (-0.8, 0.8):
    for z in (-1, 1):
        b.box((x, 0.5, z * 0.2), (0.05, 1.05, 0.05), "dark_steel", rot=(z * 22, 0, 0))
        b.box((x, 0.04, z * 0.39), (0.12, 0.08, 0.18), "tyre")
b.cylinder((-0.8, 1.1, 0), 0.08, 0.12, "y", "orange", segments=10)
m.export()
