"""A shelled office tower: the tower's concrete frame after the war. The lower floors stand, the
upper ones end in ragged columns that step down towards the blown-out corner (+x, +z), the
windows are burnt black, floor slabs hang from the break and soot climbs the front. 12 m wide,
12 m deep, up to 25 m high. Origin at the middle of its footprint; the front faces +z. Far off, the ragged column tops, the rebar and the
smaller rubble go."""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
rng = random.Random(23)
W, D, GROUND, FLOOR = 12.0, 12.0, 4.0, 3.0
r = m.Part("Ruin")
r.box((0, GROUND / 2, 0), (W - 0.4, GROUND, D - 0.4), "concrete_dark", open=("-y", "+y"))  # ground floor
r.box((0, GROUND + 1.5 * FLOOR, 0), (W, 3 * FLOOR, D), "concrete")                     # three floors whole
for f in range(3):                                                                      # burnt windows
    y = GROUND + f * FLOOR + 1.7
    for z, face in ((D / 2 + 0.03, "+z"), (-D / 2 - 0.03, "-z")):
        r.panel((0, y, z), (W - 1.6, 1.4, 0), "soot" if f > 0 else "glass", face)
    for x, face in ((W / 2 + 0.03, "+x"), (-W / 2 - 0.03, "-x")):
        r.panel((x, y, 0), (0, 1.4, D - 1.6), "soot", face)
base = GROUND + 3 * FLOOR
# Above them, columns of wall in four strips a face, lower towards the broken corner.
cols = 4
for i in range(cols):
    u = -W / 2 + W * (i + 0.5) / cols
    for face in ("front", "back", "left", "right"):
        fall = {"front": i / (cols - 1), "back": 0.4 * i / (cols - 1),
                "left": 0.3 * (cols - 1 - i) / (cols - 1), "right": 0.6 + 0.4 * i / (cols - 1)}[face]
        height = 4 * FLOOR * (1.0 - 0.85 * fall) * rng.uniform(0.7, 1.0)
        if height < 0.8:
            continue
        if face in ("front", "back"):
            z = D / 2 - 0.2 if face == "front" else -D / 2 + 0.2
            r.box((u, base + height / 2, z), (W / cols + 0.02, height, 0.4), "concrete", open=("-y",))
            for k in range(int(height // FLOOR)):
                r.panel((u, base + k * FLOOR + 1.7, z + (0.23 if face == "front" else -0.23)),
                        (W / cols - 0.8, 1.4, 0), "soot", "+z" if face == "front" else "-z")
            r.box((u, base + height + 0.1, z), (W / cols * 0.6, 0.3, 0.42), "concrete_dark",
                  rot=(0, 0, rng.uniform(-25, 25)), detail=True)
        else:
            x = -W / 2 + 0.2 if face == "left" else W / 2 - 0.2
            zc = -D / 2 + D * (i + 0.5) / cols
            r.box((x, base + height / 2, zc), (0.4, height, D / cols + 0.02), "concrete", open=("-y",))
            for k in range(int(height // FLOOR)):
                r.panel((x + (-0.23 if face == "left" else 0.23), base + k * FLOOR + 1.7, zc),
                        (0, 1.4, D / cols - 0.8), "soot", "-x" if face == "left" else "+x")
for f in range(1, 4):                                                                   # slabs left inside
    y = base + f * FLOOR
    r.box((-2.0, y, -1.5), (W - 4.5 - f, 0.3, D - 3.5 - f), "concrete_dark")
r.box((3.8, base + 1.2, 3.2), (4.0, 0.3, 4.5), "concrete_dark", rot=(28, 0, -32))        # hanging slab
r.box((2.0, base + 4.0, 4.4), (3.5, 0.3, 3.0), "concrete_dark", rot=(-20, 10, 25))
for k in range(5):                                                                      # soot up the front
    r.panel((rng.uniform(-4.5, 4.5), rng.uniform(6, 11), D / 2 + 0.06), (1.0, rng.uniform(2.0, 4.5), 0), "soot", "+z")
for k in range(12):                                                                     # rubble at the corner
    at = (rng.uniform(3.0, 7.5), 0.35, rng.uniform(3.0, 7.5))
    size = (rng.uniform(0.7, 1.8), rng.uniform(0.3, 0.9), rng.uniform(0.6, 1.5))
    paint = rng.choice(["concrete_dark", "concrete", "rust_dark"])
    r.box(at, size, paint, rot=(rng.uniform(-25, 25), rng.uniform(0, 90), rng.uniform(-25, 25)),
          detail=max(size) < 1.4)                                                      # the big lumps stay far off
for k in range(4):                                                                      # bent rebar
    r.box((rng.uniform(-4, 5), base + 9.0 * rng.uniform(0.3, 1.0), D / 2 - 0.2), (0.08, 1.6, 0.08), "rebar",
          rot=(rng.uniform(-30, 30), 0, rng.uniform(-40, 40)), detail=True)
m.export()
