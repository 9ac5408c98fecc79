"""A ruined apartment block: the block's frame after the war. One corner has come down, the
upper floors end in ragged wall tops, slabs hang from the broken corner, windows are black and
empty, and soot streaks the render. About 12 m wide, 10 m deep, up to 12 m high. Origin at the
middle of its footprint; the front faces +z. Far off, the ragged wall tops and the smaller
rubble go."""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
rng = random.Random(11)
W, D, FLOOR = 12.0, 10.0, 3.2
r = m.Part("Ruin")
r.box((0, 1.6, 0), (W, 3.2, D), "brick", bevel=0.05, detail=True)                      # ground floor stands
r.box((0, 1.6, 0), (W, 3.2, D), "brick", open=("-y",), far_only=True)
# Upper walls in columns of uneven height, lowest at the fallen corner (+x, +z).
cols = 6
for i in range(cols):
    x = -W / 2 + W * (i + 0.5) / cols
    for z, face in ((D / 2 - 0.15, 1), (-D / 2 + 0.15, -1)):
        height = 3 * FLOOR * (1.0 - 0.55 * i / (cols - 1)) * rng.uniform(0.75, 1.0)
        if face > 0 and i >= cols - 2:
            height *= 0.35
        r.box((x, 3.2 + height / 2, z), (W / cols + 0.02, height, 0.3), "cream", open=("-y",))
        for f in range(int(height // FLOOR) + 1):
            y = 4.9 + f * FLOOR
            if y + 0.75 < 3.2 + height:
                r.panel((x, y, z + face * 0.18), (1.2, 1.4, 0), "soot", "+z" if face > 0 else "-z")  # empty windows
        r.box((x, 3.2 + height + 0.1, z), (W / cols * 0.6, 0.25, 0.32), "concrete_dark",
              rot=(0, 0, rng.uniform(-20, 20)), detail=True)                           # ragged tops
for j in range(4):
    z = -D / 2 + D * (j + 0.5) / 4
    height = 3 * FLOOR * rng.uniform(0.6, 1.0)
    r.box((-W / 2 + 0.15, 3.2 + height / 2, z), (0.3, height, D / 4 + 0.02), "cream", open=("-y",))
    r.box((W / 2 - 0.15, 3.2 + 0.6, z), (0.3, 1.2 * rng.uniform(0.6, 1.4), D / 4 + 0.02), "cream")
for f in range(1, 3):                                                                   # floor slabs
    y = 3.2 + f * FLOOR
    r.box((-1.5, y, -0.5), (W - 4.0, 0.25, D - 1.5), "concrete_dark")
    r.box((3.6, y - 1.2, 2.0), (3.5, 0.25, 4.0), "concrete_dark", rot=(rng.uniform(15, 30), 0, rng.uniform(20, 35)))
for k in range(6):                                                                      # soot streaks
    r.panel((rng.uniform(-5, 3), rng.uniform(4, 8), D / 2 + 0.03), (0.8, rng.uniform(1.5, 3.0), 0), "soot", "+z")
for k in range(6):                                                                      # rubble at the corner
    at = (rng.uniform(2.5, 7.0), 0.3, rng.uniform(2.0, 6.5))
    size = (rng.uniform(0.6, 1.6), rng.uniform(0.3, 0.8), rng.uniform(0.6, 1.4))
    paint = rng.choice(["concrete_dark", "cream", "brick"])
    r.box(at, size, paint, rot=(rng.uniform(-25, 25), rng.uniform(0, 90), rng.uniform(-25, 25)),
          detail=max(size) < 1.2)                                                      # the big lumps stay far off
r.panel((0, 1.9, D / 2 + 0.03), (W - 1.0, 1.4, 0), "soot", "+z")                              # ground floor windows
m.export()
