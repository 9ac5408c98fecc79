"""Debris: a heap of broken concrete, bricks and roof tiles about 3.5 m across and 1.2 m high,
with a bent rebar and a plank poking out. Origin at the middle of its foot, which lies on the
ground (the heap's body below it is left out). Far off, the heap keeps its body and its biggest
lumps."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
rng = random.Random(3)
d = m.Part("Debris")
d.sphere((0, -0.25, 0), 1.3, "concrete_dark", segments=7, rings=4, scale=(1.0, 0.55, 0.8), floor=0.0)  # the heap's body
for k in range(9):
    a = rng.uniform(0, 6.283)
    r = rng.uniform(0.2, 1.6)
    x, z = r * 0.9 * math.cos(a), r * 0.75 * math.sin(a)
    y = max(0.12, 0.85 * (1.0 - r / 1.7))
    size = (rng.uniform(0.4, 1.0), rng.uniform(0.25, 0.55), rng.uniform(0.4, 0.9))
    d.box((x, y, z), size, rng.choice(["concrete", "concrete_dark", "brick", "roof", "cream"]),
          rot=(rng.uniform(-35, 35), rng.uniform(0, 180), rng.uniform(-35, 35)), detail=size[0] * size[2] < 0.5)
with d.detail():
    d.cylinder((0.3, 0.9, 0.2), 0.03, 1.6, (0.4, 1.0, -0.3), "rebar", segments=5)
    d.cylinder((-0.5, 0.8, -0.1), 0.03, 1.3, (-0.7, 0.8, 0.4), "rebar", segments=5)
    d.box((-0.9, 0.6, 0.5), (0.2, 0.06, 2.0), "wood", rot=(-20, 30, 0))
m.export()
