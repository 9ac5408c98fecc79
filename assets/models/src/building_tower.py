"""A standing office tower: nine storeys of pale concrete with a glass band on every floor, a
dark shopfront ground floor under a canopy, corner piers, a roof parapet with a lift housing and
an aerial. 12 m wide, 12 m deep, 31 m to the parapet. Origin at the middle of its footprint; the
front faces +z. Far off it keeps its mass, piers, fins, glass bands and roof; the floor edges,
the canopy's sides, the tank and the aerial go."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
W, D, GROUND, FLOOR, N = 12.0, 12.0, 4.0, 3.0, 9
top = GROUND + N * FLOOR
t = m.Part("Tower")
t.box((0, GROUND / 2, 0), (W - 0.4, GROUND, D - 0.4), "concrete_dark", open=("-y", "+y"))  # ground floor
t.box((0, GROUND + N * FLOOR / 2, 0), (W, N * FLOOR, D), "concrete", open=("+y",))        # the shaft
for x in (-W / 2 + 0.35, W / 2 - 0.35):                                                 # corner piers
    for z in (-D / 2 + 0.35, D / 2 - 0.35):
        t.box((x, top / 2, z), (0.8, top, 0.8), "white", open=("-y", "+y"), detail=True)
        # far off, only their two outer faces
        sx, sz = (1 if x > 0 else -1), (1 if z > 0 else -1)
        t.panel((x + sx * 0.4, top / 2, z), (0, top, 0.8), "white", "+x" if sx > 0 else "-x", far_only=True)
        t.panel((x, top / 2, z + sz * 0.4), (0.8, top, 0), "white", "+z" if sz > 0 else "-z", far_only=True)
# shopfront glass and a canopy over the entrance
for z, face in ((D / 2 - 0.17, "+z"), (-D / 2 + 0.17, "-z")):
    t.panel((0, 1.9, z), (W - 2.2, 2.6, 0), "glass", face)
t.box((0, GROUND - 0.3, D / 2 + 0.9), (W - 2.0, 0.18, 1.8), "dark_steel", detail=True)
t.panel((0, GROUND - 0.21, D / 2 + 0.9), (W - 2.0, 0, 1.8), "dark_steel", "+y", far_only=True)
# a glass band and a spandrel line on every floor, on all four faces
for f in range(N):
    y = GROUND + f * FLOOR + 1.7
    for z, face in ((D / 2 + 0.03, "+z"), (-D / 2 - 0.03, "-z")):
        t.panel((0, y, z), (W - 1.6, 1.4, 0), "glass", face)
    for x, face in ((W / 2 + 0.03, "+x"), (-W / 2 - 0.03, "-x")):
        t.panel((x, y, 0), (0, 1.4, D - 1.6), "glass", face)
    with t.detail():
        for face, c, size in (("+z", (0, 0, D / 2 + 0.04), (W, 0.22, 0)), ("-z", (0, 0, -D / 2 - 0.04), (W, 0.22, 0)),
                              ("+x", (W / 2 + 0.04, 0, 0), (0, 0.22, D)), ("-x", (-W / 2 - 0.04, 0, 0), (0, 0.22, D))):
            t.panel((c[0], GROUND + f * FLOOR + 0.05, c[2]), size, "white", face)           # floor edge
# vertical fins between the window bays, full height of the shaft (far off too: they still split
# the bands into bays there, for two triangles each)
for i in (-1, 0, 1):
    for z, face in ((D / 2 + 0.05, "+z"), (-D / 2 - 0.05, "-z")):
        t.panel((i * 2.8, GROUND + N * FLOOR / 2, z), (0.35, N * FLOOR, 0), "white", face)
    for x, face in ((W / 2 + 0.05, "+x"), (-W / 2 - 0.05, "-x")):
        t.panel((x, GROUND + N * FLOOR / 2, i * 2.8), (0, N * FLOOR, 0.35), "white", face)
# roof: parapet, lift housing, water tank, aerial
t.box((0, top + 0.45, 0), (W + 0.1, 0.9, D + 0.1), "white")
t.box((0, top + 0.92, 0), (W - 0.8, 0.05, D - 0.8), "roof", open=("-y",), detail=True)
t.panel((0, top + 0.945, 0), (W - 0.8, 0, D - 0.8), "roof", "+y", far_only=True)
t.box((-2.5, top + 2.0, 1.5), (3.2, 2.2, 3.0), "concrete_dark", open=("-y",))
with t.detail():
    t.box((3.0, top + 1.7, -3.0), (2.0, 1.6, 2.0), "steel", open=("-y",))
    t.box((-2.5, top + 5.0, 1.5), (0.12, 4.0, 0.12), "dark_steel", open=("-y",))
m.export()
