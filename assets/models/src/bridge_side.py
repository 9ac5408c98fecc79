"""A bridge side, the precast parapet the crane sets along a deck edge: a concrete kerb beam 6 m
long with a steel railing on posts and two lifting eyes. Origin at the middle of its foot; it
runs along z."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
L = 6.0
s = m.Part("BridgeSide")
s.box((0, 0.2, 0), (0.8, 0.4, L), "concrete", bevel=0.04)
s.box((0, 0.45, 0), (0.5, 0.1, L - 0.1), "concrete_dark")
for k in range(4):
    s.box((0.2, 0.95, -L / 2 + 0.4 + (L - 0.8) * k / 3), (0.1, 0.9, 0.1), "steel")
s.box((0.2, 1.4, 0), (0.08, 0.08, L - 0.3), "steel")
s.box((0.2, 1.0, 0), (0.05, 0.05, L - 0.3), "steel")
for z in (-1.6, 1.6):
    s.cylinder((-0.15, 0.52, z), 0.1, 0.04, "z", "steel", segments=8)
m.export()
