"""A burnt-out car: a rusted, sooty body sitting low on its rims, the cabin's glass gone, the
bonnet sprung open and one door hanging. 4.2 m long along z, 1.8 m wide, about 1.45 m high.
Origin at the middle of its footprint, on the ground; the front faces +z. Far off, the belt line,
the bumpers and the door go and the rims have fewer sides."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
c = m.Part("Wreck")
c.box((0, 0.55, 0), (1.8, 0.6, 4.2), "rust_dark")                                      # lower body
c.box((0, 0.88, 0.15), (1.74, 0.08, 4.0), "soot", detail=True)                        # scorched belt line
c.box((0, 1.17, -0.25), (1.6, 0.52, 2.0), "rust_dark", taper=(0.86, 0.78))           # cabin
for x, face in ((0.81, "+x"), (-0.81, "-x")):                                          # empty windows
    c.panel((x - (0.03 if x > 0 else -0.03), 1.17, -0.25), (0, 0.36, 1.7), "black", face)
c.panel((0, 1.17, 0.64), (1.3, 0.34, 0), "black", "+z")
c.panel((0, 1.17, -1.14), (1.3, 0.34, 0), "black", "-z")
c.box((0, 1.0, 1.55), (1.6, 0.06, 1.1), "rust_dark", rot=(-24, 0, 4))                 # sprung bonnet
with c.detail():
    c.box((0.95, 0.62, 0.1), (0.06, 0.55, 1.0), "rust_dark", rot=(0, 28, 8))           # hanging door
    c.box((0, 0.58, 2.12), (1.7, 0.2, 0.1), "dark_steel")                              # bumpers
    c.box((0, 0.5, -2.12), (1.7, 0.2, 0.1), "dark_steel", rot=(0, 0, -6))
for x, z in ((-0.85, 1.35), (0.85, 1.35), (-0.85, -1.3), (0.85, -1.3)):               # rims, tyres burnt off
    c.cylinder((x, 0.3, z), 0.28, 0.18, "x", "rim", segments=8, detail=True)
    c.cylinder((x, 0.3, z), 0.28, 0.18, "x", "rim", segments=6, caps="end" if x > 0 else "start", far_only=True)
m.export()
