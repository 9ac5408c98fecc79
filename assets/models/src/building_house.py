"""A standing town house: two storeys of render on a stone plinth, a pitched tile roof with a
chimney, windows with shutters and a front door with a step. 8 m wide, 7 m deep, 8.5 m to the
ridge. Origin at the middle of its footprint; the front faces +z. Far off, the floor band, sills,
the step and the chimney's cap go, and each window's shutters are one panel."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
W, D, WALL = 8.0, 7.0, 5.8
h = m.Part("House")
h.box((0, 0.3, 0), (W + 0.2, 0.6, D + 0.2), "concrete_dark", open=("-y",))              # plinth
h.box((0, 0.6 + (WALL - 0.6) / 2, 0), (W, WALL - 0.6, D), "cream", open=("-y", "+y"))
h.box((0, 3.2, 0), (W + 0.06, 0.14, D + 0.06), "white", detail=True)                   # floor band
# The roof: a prism over the width, ridge along x; its ends close the gables.
h.extrude_x([(-D / 2 - 0.4, WALL - 0.1), (D / 2 + 0.4, WALL - 0.1), (0, WALL + 2.7)], -W / 2 - 0.3, W / 2 + 0.3, "roof")
h.box((2.4, WALL + 2.2, -1.0), (0.7, 1.8, 0.7), "brick", open=("-y",))                 # chimney
h.box((2.4, WALL + 3.12, -1.0), (0.8, 0.1, 0.8), "concrete_dark", detail=True)
h.box((-1.6, 1.65, D / 2 + 0.01), (1.1, 2.1, 0.05), "wood_dark", open=("-z",), detail=True)  # door
h.panel((-1.6, 1.65, D / 2 + 0.035), (1.1, 2.1, 0), "wood_dark", "+z", far_only=True)
h.box((-1.6, 0.68, D / 2 + 0.35), (1.6, 0.16, 0.7), "concrete_dark", detail=True)      # step
for y in (1.9, 4.5):
    for x in ((0.6, 2.8) if y < 3 else (-2.6, 0.1, 2.8)):
        for z, face in ((D / 2 + 0.03, "+z"), (-D / 2 - 0.03, "-z")):
            h.panel((x, y, z), (1.1, 1.3, 0), "glass", face)
            with h.detail():
                h.panel((x, y - 0.72, z), (1.3, 0.12, 0), "white", face)
                for s in (-1, 1):
                    h.panel((x + s * 0.8, y, z), (0.45, 1.35, 0), "green", face)        # shutters
            # far off, both shutters are one green panel behind the glass
            h.panel((x, y, z - 0.01 if z > 0 else z + 0.01), (2.05, 1.35, 0), "green", face, far_only=True)
    for z in (-1.5, 1.5):
        for x, face in ((W / 2 + 0.03, "+x"), (-W / 2 - 0.03, "-x")):
            h.panel((x, y, z), (0, 1.3, 1.0), "glass", face)
m.export()
