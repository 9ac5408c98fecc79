"""The road-paving machine: a yellow tracked paver with the material hopper at the front, the
engine and operator's platform under a canopy at the rear, and the wide screed that smooths the
hot asphalt behind it. About 6.2 m long, 2.5 m wide (3.0 m at the screed), 3.7 m high. Origin
on the ground under the middle of the tracks."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
TRACK_X, TRACK_H, TRACK_L, TRACK_W = 0.95, 0.7, 3.1, 0.42

body = m.Part("Body")
body.box((0, 1.15, -0.35), (2.3, 0.9, 3.3), "yellow", bevel=0.08)                      # main frame
body.box((0, 1.9, -0.9), (2.1, 0.6, 1.7), "yellow", bevel=0.1, taper=(0.92, 0.9))      # engine hood
body.box((0, 0.78, 0.25), (1.0, 0.36, 3.6), "dark_steel")                              # conveyor tunnel
for x in (-1.16, 1.16):
    body.box((x, 1.05, -0.35), (0.02, 0.14, 3.1), "black")                              # side stripes
    body.box((x * 0.99, 1.95, -0.9), (0.02, 0.36, 1.2), "dark_steel")                  # hood grilles
body.cylinder((0.7, 2.6, -0.6), 0.08, 0.9, "y", "dark_steel", segments=8)              # exhaust
body.cylinder((0.7, 3.07, -0.6), 0.1, 0.06, "y", "black", segments=8)
body.box((0, 1.35, 1.35), (2.3, 0.5, 0.2), "dark_steel")                                # hopper bulkhead
for x in (-0.9, 0.9):
    body.box((x, 0.95, -2.1), (0.16, 0.16, 0.7), "dark_steel")                         # screed arms
body.cylinder((0, 0.45, -1.95), 0.18, 2.6, "x", "dark_steel", segments=10)             # auger
for x in (-0.5, 0.5):
    body.box((x, 1.45, 1.47), (0.3, 0.14, 0.04), "light")

cab = m.Part("Cab", parent=body, pivot=(0, 1.6, -1.9))
cab.box((0, 1.62, -1.95), (2.5, 0.1, 1.0), "dark_steel")                               # platform
cab.box((-0.55, 1.95, -2.0), (0.55, 0.45, 0.5), "black", bevel=0.05)                   # seat
cab.box((-0.55, 2.3, -2.25), (0.55, 0.55, 0.1), "black", bevel=0.04)
cab.box((-0.55, 1.95, -1.55), (0.8, 0.6, 0.3), "dark_steel", bevel=0.03)               # console
cab.box((0.7, 1.9, -1.65), (0.6, 0.5, 0.3), "dark_steel", bevel=0.03)                  # second console
for x in (-1.15, 1.15):
    for z in (-2.4, -1.2):
        cab.box((x, 2.65, z), (0.08, 2.0, 0.08), "yellow")                             # canopy posts
    cab.box((x, 2.05, -1.95), (0.04, 0.04, 1.1), "dark_steel")                         # hand rails
cab.box((0, 3.68, -1.8), (2.5, 0.1, 1.7), "yellow", bevel=0.04)                         # canopy roof
cab.box((0, 3.76, -1.5), (0.2, 0.08, 0.2), "orange")
cab.box((0, 3.81, -1.5), (0.14, 0.05, 0.14), "light")

hopper = m.Part("Hopper", parent=body, pivot=(0, 0.9, 1.45))
hopper.box((0, 0.7, 2.25), (2.2, 0.08, 1.6), "dark_steel")                             # floor
for x in (-1.18, 1.18):
    hopper.box((x, 1.05, 2.25), (0.08, 0.8, 1.6), "yellow", bevel=0.02)                # wings
    hopper.box((x, 1.5, 2.25), (0.14, 0.1, 1.64), "dark_steel")                        # wing lips
hopper.box((0, 0.95, 3.05), (2.44, 0.5, 0.08), "yellow", bevel=0.02)                   # front apron
hopper.cylinder((0, 0.42, 3.15), 0.16, 1.6, "x", "black", segments=12)                 # push rollers
for x in (-0.5, 0.5):
    hopper.box((x, 0.52, 3.08), (0.12, 0.22, 0.2), "dark_steel")

screed = m.Part("Screed", parent=body, pivot=(0, 0.5, -2.5))
screed.box((0, 0.42, -2.7), (3.0, 0.44, 0.5), "yellow", bevel=0.04)                    # screed plate
screed.box((0, 0.22, -2.72), (3.0, 0.06, 0.56), "dark_steel")                          # sole plate
screed.box((0, 0.7, -3.05), (3.0, 0.06, 0.36), "dark_steel")                           # walkway
for x in (-1.5, 1.5):
    screed.box((x, 0.45, -2.7), (0.05, 0.6, 0.9), "yellow")                            # end gates
    screed.box((x * 0.9, 1.0, -3.15), (0.04, 0.6, 0.04), "dark_steel")                 # rail posts
screed.box((0, 1.28, -3.15), (2.7, 0.04, 0.04), "dark_steel")                          # rail
for x in (-1.2, 1.2):
    screed.box((x, 0.75, -2.75), (0.35, 0.25, 0.3), "dark_steel", bevel=0.02)          # control boxes

for name, x in (("Track_L", -TRACK_X), ("Track_R", TRACK_X)):
    t = m.Part(name, parent=body, pivot=(x, TRACK_H / 2, 0.2))
    r = TRACK_H / 2
    half = TRACK_L / 2 - r
    t.box((x, r, 0.2), (TRACK_W, TRACK_H, 2 * half), "tyre")
    for z in (0.2 + half, 0.2 - half):
        t.cylinder((x, r, z), r, TRACK_W, "x", "tyre", segments=14)
        t.cylinder((x + (0.22 if x > 0 else -0.22), r, z), r * 0.6, 0.02, "x", "dark_steel", segments=10)
    for k in range(13):
        z = 0.2 - half + 2 * half * k / 12
        t.box((x, 2 * r + 0.005, z), (TRACK_W, 0.03, 0.08), "black")                   # grousers
        t.box((x, -0.005 + 0.02, z), (TRACK_W, 0.03, 0.08), "black")
    t.box((x + (0.22 if x > 0 else -0.22), r, 0.2), (0.02, r * 0.8, 2 * half), "dark_steel")  # side frame

m.export()
