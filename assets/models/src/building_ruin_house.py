"""A ruined town house: the house with its roof burnt away to a few charred rafters, the gable
broken, the walls scorched around black window holes and a heap of tiles and bricks by the
door. 8 m wide, 7 m deep. Origin at the middle of its footprint; the front faces +z. Far off, the
rafters and the smaller bits of the heap go."""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
rng = random.Random(5)
W, D = 8.0, 7.0
r = m.Part("Ruin")
r.box((0, 0.3, 0), (W + 0.2, 0.6, D + 0.2), "concrete_dark", open=("-y",))
for x0, x1, top in ((-4.0, -1.2, 5.4), (-1.2, 1.4, 4.1), (1.4, 4.0, 2.6)):              # front and back
    for z in (D / 2 - 0.12, -D / 2 + 0.12):
        t = top * rng.uniform(0.85, 1.1)
        r.box(((x0 + x1) / 2, 0.6 + t / 2, z), (x1 - x0, t, 0.24), "cream", open=("-y",))
for x in (-W / 2 + 0.12, W / 2 - 0.12):                                                 # side walls
    t = 5.4 if x < 0 else 2.4
    r.box((x, 0.6 + t / 2, 0), (0.24, t, D), "cream", open=("-y",))
r.extrude_x([(-1.8, 6.0), (1.8, 6.0), (0.0, 7.2)], -W / 2, -W / 2 + 0.24, "cream")          # broken gable
for k in range(5):                                                                       # charred rafters
    x = -3.5 + 1.2 * k
    r.box((x, 5.6, 1.2), (0.16, 0.16, 3.4), "soot", rot=(-35 + rng.uniform(-8, 8), 0, rng.uniform(-10, 10)),
          detail=True)
for x in (-2.6, 0.1, 2.8):
    for y in (1.9, 4.5):
        if y < 3.0 or x < 1.0:
            for z, face in ((D / 2 + 0.03, "+z"), (-D / 2 - 0.03, "-z")):
                r.panel((x, y, z), (1.1, 1.3, 0), "soot", face)
                r.panel((x, y + 1.2, z), (1.6, 1.4, 0), "soot", face)                    # scorch marks
for k in range(14):
    x, z = rng.uniform(-3.5, 3.5), rng.uniform(D / 2 + 0.3, D / 2 + 2.5)
    size = (rng.uniform(0.3, 1.0), rng.uniform(0.15, 0.5), rng.uniform(0.3, 0.8))
    at = (x, size[1] * 0.35, z)                        # on the pavement, a little sunk, off the plinth
    paint = rng.choice(["roof", "brick", "cream"])
    r.box(at, size, paint, rot=(rng.uniform(-30, 30), rng.uniform(0, 90), rng.uniform(-30, 30)),
          detail=size[0] * size[2] < 0.4)                                              # the big bits stay far off
m.export()
