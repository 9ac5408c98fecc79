"""A standing apartment block: four storeys of cream render over a brick ground floor, rows of
windows with sills, balconies on the front, a flat roof with a parapet and a water tank. 12 m
wide, 10 m deep, 14 m high. Origin at the middle of its footprint; the front faces +z. Far off,
sills, the tank and the canopy go, and each balcony is its rail's front and its slab's top."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
W, D, FLOOR, N = 12.0, 10.0, 3.2, 4
b = m.Part("Block")
b.box((0, 1.6, 0), (W, 3.2, D), "brick", open=("-y",))                     # ground floor
b.box((0, 3.2 + (N - 1) * FLOOR / 2, 0), (W - 0.2, (N - 1) * FLOOR, D - 0.2), "cream",
      open=("-y", "+y"))                                                    # upper floors
top = 3.2 + (N - 1) * FLOOR
b.box((0, top + 0.3, 0), (W, 0.6, D), "white")                                         # parapet band
b.box((0, top + 0.62, 0), (W - 0.6, 0.05, D - 0.6), "roof", open=("-y",), detail=True)  # roof
b.panel((0, top + 0.645, 0), (W - 0.6, 0, D - 0.6), "roof", "+y", far_only=True)
b.box((3.0, top + 1.2, -2.0), (1.6, 1.2, 1.6), "steel", bevel=0.05, detail=True)       # water tank
b.box((0, 1.3, D / 2 + 0.01), (1.8, 2.6, 0.05), "wood_dark", open=("-z",), detail=True)  # entrance
b.panel((0, 1.3, D / 2 + 0.035), (1.8, 2.6, 0), "wood_dark", "+z", far_only=True)
b.box((0, 2.75, D / 2 + 0.5), (2.6, 0.12, 1.0), "concrete_dark", detail=True)          # canopy
for f in range(N):
    y = 1.7 + f * FLOOR if f else 1.9
    for i in range(5):
        x = -W / 2 + 1.3 + i * (W - 2.6) / 4
        if f == 0 and abs(x) < 1.5:
            continue
        for z, face in ((D / 2 + 0.03, "+z"), (-D / 2 - 0.03, "-z")):
            b.panel((x, y, z), (1.3, 1.5, 0), "glass", face)
            b.panel((x, y - 0.82, z), (1.5, 0.12, 0), "white", face, detail=True)       # sills
        if f > 0 and i in (1, 3):
            with b.detail():
                b.box((x, y - 0.95, D / 2 + 0.6), (2.0, 0.15, 1.2), "concrete_dark")   # balconies
                b.box((x, y - 0.45, D / 2 + 1.17), (2.0, 0.9, 0.06), "steel")
            with b.far_only():
                b.panel((x, y - 0.875, D / 2 + 0.6), (2.0, 0, 1.2), "concrete_dark", "+y")
                b.panel((x, y - 0.45, D / 2 + 1.2), (2.0, 0.9, 0), "steel", "+z")
    for j in range(3):
        z = -D / 2 + 1.6 + j * (D - 3.2) / 2
        for x, face in ((W / 2 + 0.03, "+x"), (-W / 2 - 0.03, "-x")):
            b.panel((x, y, z), (0, 1.5, 1.2), "glass", face)
m.export()
