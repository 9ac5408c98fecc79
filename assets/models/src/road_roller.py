"""The road roller: a yellow tandem roller with two steel drums, an engine hood at the rear, a
water tank at the front and an open operator's platform under a roll-over canopy. About 4.7 m
long, 1.9 m wide, 3.0 m high. Origin on the ground midway between the drums."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
DRUM_R, DRUM_W, DRUM_Z = 0.6, 1.7, 1.6

body = m.Part("Body")
body.box((0, 1.5, -0.95), (1.6, 1.0, 1.5), "yellow", bevel=0.1, taper=(0.9, 0.85))   # engine hood
body.box((0, 1.45, 0.95), (1.5, 0.9, 1.3), "yellow", bevel=0.1, taper=(0.9, 0.85))    # water tank
body.box((0, 1.1, 0), (1.2, 0.3, 3.2), "dark_steel")                                   # frame
body.box((0, 1.6, 0.0), (1.3, 0.2, 0.9), "dark_steel")                                 # platform
for k in range(5):
    body.box((0.81, 1.55, -1.4 + 0.22 * k), (0.02, 0.5, 0.08), "black")                # hood louvres
    body.box((-0.81, 1.55, -1.4 + 0.22 * k), (0.02, 0.5, 0.08), "black")
body.cylinder((0.55, 2.25, -1.2), 0.06, 0.6, "y", "dark_steel", segments=8)            # exhaust
body.box((0, 1.52, -1.72), (1.2, 0.3, 0.05), "black")                                  # radiator grille
body.box((0, 1.95, 0.95), (0.5, 0.06, 0.5), "dark_steel")                              # tank cap plate
for z in (DRUM_Z, -DRUM_Z):
    for x in (-0.95, 0.95):
        body.box((x, 0.95, z), (0.1, 0.85, 1.45), "yellow", bevel=0.03)                # drum yokes
        body.cylinder((x * 1.03, DRUM_R, z), 0.16, 0.06, "x", "dark_steel", segments=10)
    body.box((0, 1.3, z + (0.68 if z > 0 else -0.68)), (1.86, 0.12, 0.12), "yellow")      # yoke cross beams
    body.box((0, 0.95, z + (0.72 if z > 0 else -0.72)), (1.7, 0.06, 0.1), "dark_steel", rot=(30 if z > 0 else -30, 0, 0))  # scrapers
for x in (-0.55, 0.55):
    body.box((x, 1.65, 1.62), (0.24, 0.14, 0.04), "light")                                # headlights
    body.box((x, 1.7, -1.73), (0.2, 0.1, 0.04), "tail")

cab = m.Part("Cab", parent=body, pivot=(0, 1.7, 0))
cab.box((0, 2.0, -0.15), (0.6, 0.5, 0.5), "black", bevel=0.05)                         # seat
cab.box((0, 2.35, -0.38), (0.6, 0.6, 0.1), "black", bevel=0.04)                        # back rest
cab.box((0, 2.05, 0.38), (0.7, 0.7, 0.25), "dark_steel", bevel=0.03)                   # console
cab.cylinder((0, 2.5, 0.3), 0.2, 0.04, (0, 0.6, -0.8), "black", segments=12)           # steering wheel
for x in (-0.72, 0.72):
    for z in (-0.5, 0.5):
        cab.box((x, 2.4, z), (0.08, 1.4, 0.08), "yellow")                              # canopy posts
cab.box((0, 3.12, 0), (1.7, 0.1, 1.4), "yellow", bevel=0.03)                          # canopy roof
cab.box((0, 3.2, -0.1), (0.2, 0.08, 0.2), "orange")                                   # beacon
cab.box((0, 3.25, -0.1), (0.14, 0.05, 0.14), "light")

for name, z in (("FrontDrum", DRUM_Z), ("RearDrum", -DRUM_Z)):
    d = m.Part(name, parent=body, pivot=(0, DRUM_R, z))
    d.cylinder((0, DRUM_R, z), DRUM_R, DRUM_W, "x", "steel", segments=24, cap_paint="dark_steel", bevel=0.03)
    # Welded bands across the face, so a rolling drum reads as rolling.
    for i in range(6):
        t = 2.0 * math.pi * i / 6
        p = (0, DRUM_R + math.sin(t) * DRUM_R * 0.995, z + math.cos(t) * DRUM_R * 0.995)
        d.box(p, (DRUM_W * 0.98, 0.02, 0.06), "dark_steel", rot=(90.0 - math.degrees(t), 0, 0))
    for x in (-1, 1):
        d.cylinder((x * (DRUM_W / 2 + 0.01), DRUM_R, z), DRUM_R * 0.45, 0.02, "x", "yellow", segments=12)

m.export()
