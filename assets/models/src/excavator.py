"""The excavator: a 20-tonne class tracked digger. The body swings on the tracks; the boom, the
stick and the bucket each pivot about x at their heel, with their hydraulic rams on the part
they move. About 9.5 m from the counterweight to the bucket teeth at rest, 2.8 m wide, the cab
roof at 3.0 m. Origin on the ground under the swing centre; the boom points forward (+z)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m
from mathutils import Vector

m.reset()
SWING_Y = 1.05
BOOM_HEEL = (0.25, 1.85, 1.25)
BOOM_TIP = (0.25, 4.0, 5.6)
STICK_TIP = (0.25, 1.2, 6.5)


def bar(part, a, b, size, paint, bevel=0.04):
    """A box from point a to point b (in the y-z plane), `size` = (width, depth)."""
    a, b = Vector(a), Vector(b)
    d = b - a
    pitch = -math.degrees(math.atan2(d.y, d.z))
    part.box((a + b) / 2, (size[0], size[1], d.length), paint, bevel=bevel, rot=(pitch, 0, 0))


def ram(part, a, b, r=0.09):
    """A hydraulic ram: a yellow barrel and a chrome rod from a to b."""
    a, b = Vector(a), Vector(b)
    mid = a + (b - a) * 0.55
    part.cylinder((a + mid) / 2, r, (mid - a).length, b - a, "dark_steel", segments=10)
    part.cylinder((mid + b) / 2, r * 0.55, (b - mid).length, b - a, "chrome", segments=8)


tracks = m.Part("Tracks")
for x in (-1.1, 1.1):
    tracks.box((x, 0.45, 0), (0.6, 0.6, 3.6), "tyre", bevel=0.05)                      # track belts
    for z in (1.8, -1.8):
        tracks.cylinder((x, 0.45, z), 0.42, 0.6, "x", "tyre", segments=14)
        tracks.cylinder((x + (0.31 if x > 0 else -0.31), 0.45, z), 0.3, 0.02, "x", "dark_steel", segments=10)
    tracks.box((x, 0.55, 0), (0.66, 0.3, 3.4), "dark_steel")                            # track frames
    for k in range(16):
        z = -1.9 + 3.8 * k / 15
        tracks.box((x, 0.89, z), (0.6, 0.04, 0.1), "black")                              # grousers
        tracks.box((x, 0.02, z), (0.6, 0.04, 0.1), "black")
tracks.box((0, 0.7, 0), (1.6, 0.35, 1.6), "dark_steel", bevel=0.05)                    # car body
tracks.cylinder((0, 0.95, 0), 0.85, 0.2, "y", "black", segments=18)                    # swing ring

body = m.Part("Body", parent=tracks, pivot=(0, SWING_Y, 0))
body.box((0, 1.45, -0.35), (2.6, 0.8, 3.5), "yellow", bevel=0.08)                      # upper frame
body.box((0.55, 2.05, -0.85), (1.45, 0.45, 2.0), "yellow", bevel=0.08)                 # engine hood
body.box((0, 1.55, -2.2), (2.6, 0.95, 0.7), "dark_steel", bevel=0.15)                  # counterweight
body.box((0.75, 1.45, -2.56), (0.5, 0.12, 0.02), "tail")
body.box((-0.75, 1.45, -2.56), (0.5, 0.12, 0.02), "tail")
body.cylinder((0.95, 2.5, -1.2), 0.07, 0.5, "y", "dark_steel", segments=8)             # exhaust
for k in range(5):
    body.box((1.28, 2.05, -1.55 + 0.3 * k), (0.02, 0.3, 0.12), "black")
# The cab, front left, with its windows.
body.box((-0.75, 2.45, 0.55), (0.95, 1.6, 1.55), "yellow", bevel=0.07, taper=(0.95, 0.9))
body.box((-0.75, 2.6, 1.33), (0.8, 1.05, 0.04), "glass", rot=(-6, 0, 0))
body.box((-1.23, 2.55, 0.55), (0.03, 1.0, 1.2), "glass")
body.box((-0.27, 2.6, 0.7), (0.03, 0.9, 0.9), "glass")
body.box((-0.75, 3.28, 0.45), (0.2, 0.08, 0.2), "orange")
body.box((-0.75, 3.33, 0.45), (0.14, 0.05, 0.14), "light")
body.box((-0.75, 3.0, 1.36), (0.5, 0.1, 0.06), "light")                               # work light
for x in (BOOM_HEEL[0] - 0.35, BOOM_HEEL[0] + 0.35):
    body.box((x, 1.75, 1.05), (0.1, 0.6, 0.8), "yellow", bevel=0.02)                   # boom foot cheeks

boom = m.Part("Boom", parent=body, pivot=BOOM_HEEL)
KNEE = (0.25, 4.35, 3.9)
bar(boom, BOOM_HEEL, KNEE, (0.55, 0.7), "yellow")
bar(boom, KNEE, BOOM_TIP, (0.5, 0.6), "yellow")
boom.cylinder(BOOM_HEEL, 0.14, 0.8, "x", "dark_steel", segments=10)
boom.cylinder(BOOM_TIP, 0.13, 0.62, "x", "dark_steel", segments=10)
for x in (-0.1, 0.6):
    ram(boom, (x, 1.55, 1.85), (x, 3.15, 3.0))                                           # boom rams
ram(boom, (0.25, 4.75, 3.5), (0.25, 4.55, 5.7), 0.1)                                     # stick ram

stick = m.Part("Stick", parent=boom, pivot=BOOM_TIP)
top = (0.25, 4.55, 5.5)
bar(stick, top, STICK_TIP, (0.4, 0.5), "yellow")
stick.box((0.25, 4.55, 5.65), (0.4, 0.3, 0.45), "yellow", bevel=0.04)                   # stick head
ram(stick, (0.25, 4.3, 5.95), (0.25, 1.95, 6.85), 0.08)                                  # bucket ram
stick.cylinder(STICK_TIP, 0.1, 0.5, "x", "dark_steel", segments=10)

bucket = m.Part("Bucket", parent=stick, pivot=STICK_TIP)
# A curved shell seen from the side (z, y), extruded across x, open towards the stick.
shell = [(6.45, 1.35), (6.9, 1.25), (7.2, 0.95), (7.25, 0.5), (7.05, 0.2), (6.7, 0.15), (6.35, 0.4)]
for i in range(len(shell) - 1):
    bar(bucket, (0.25, shell[i][1], shell[i][0]), (0.25, shell[i + 1][1], shell[i + 1][0]), (1.1, 0.08), "yellow", bevel=0.0)
for x in (-0.3, 0.8):
    bucket.extrude_x(list(reversed(shell)), x - 0.04, x + 0.04, "dark_steel")               # side plates
for k in range(5):
    bucket.box((-0.2 + 0.225 * k, 0.32, 6.25), (0.09, 0.08, 0.26), "dark_steel", rot=(-35, 0, 0))  # teeth

m.export()
