"""The mobile crane's superstructure: a turntable with the operator's cab on the left, the engine
housing and counterweight at the rear, and a three-part telescopic boom. It sits on the crane
truck's CraneMount and faces the truck's front (+z).

The boom's heel is its pivot; the boom node is turned 180 degrees about y, so the boom runs along
its own -z, forward over the truck's cab, and a positive x angle raises it. Its two sections
nest inside it, unscaled and parallel to it, retracted at local z = 0, and slide out along -z.
BoomTip, the rope anchor, hangs under the head sheave of the last section. Retracted the boom
reaches about 8.2 m from its heel."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
HEEL = (0.35, 1.25, -1.4)

sup = m.Part("Superstructure")
sup.cylinder((0, 0.12, 0), 1.1, 0.24, "y", "dark_steel", segments=20)                # slewing ring
sup.box((0, 0.42, -0.4), (2.3, 0.36, 3.6), "yellow", bevel=0.05)                      # upper frame
sup.box((0.35, 0.95, -0.9), (1.3, 0.7, 2.4), "yellow", bevel=0.08, taper=(0.9, 0.95))  # engine housing
for k in range(5):
    sup.box((1.01, 0.95, -1.6 + 0.3 * k), (0.02, 0.42, 0.12), "black")                 # louvres
sup.box((0, 0.82, -2.25), (2.2, 0.95, 0.75), "dark_steel", bevel=0.06)                # counterweight
for k in range(4):
    sup.box((-0.9 + 0.6 * k, 0.82, -2.64), (0.3, 0.95, 0.02), "yellow")                # warning stripes
for x in (HEEL[0] - 0.42, HEEL[0] + 0.42):
    sup.box((x, 1.0, HEEL[2]), (0.12, 0.75, 0.9), "yellow", bevel=0.02)                # boom heel cheeks
sup.cylinder((HEEL[0], HEEL[1], HEEL[2]), 0.1, 1.0, "x", "dark_steel", segments=10)   # heel pin
# Operator's cab, on the left, with a big front window.
sup.box((-0.78, 1.2, 0.75), (0.85, 1.35, 1.5), "yellow", bevel=0.07, taper=(0.95, 0.85))
sup.box((-0.78, 1.35, 1.5), (0.72, 0.85, 0.04), "glass", rot=(-12, 0, 0))
sup.box((-1.21, 1.35, 0.8), (0.03, 0.7, 1.1), "glass")
sup.box((-0.35, 1.35, 0.85), (0.03, 0.7, 0.9), "glass")
sup.box((-0.78, 1.92, 0.85), (0.2, 0.08, 0.2), "orange")                              # beacon
sup.box((-0.78, 1.97, 0.85), (0.14, 0.05, 0.14), "light")
sup.cylinder((0.75, 1.55, -1.8), 0.06, 0.5, "y", "dark_steel", segments=8)           # exhaust

# The boom: a box section with a luffing ram bracket underneath.
boom = m.Part("Boom", parent=sup, pivot=HEEL, rot=(0, 180, 0))
B = lambda x, y, z: boom.at((x, y, z))
boom.box(B(0, 0, -3.45), (0.62, 0.7, 7.3), "yellow", bevel=0.05)
boom.box(B(0, 0.36, -3.45), (0.5, 0.02, 7.0), "dark_steel")                            # top plate
boom.box(B(0, -0.42, -1.6), (0.3, 0.2, 0.5), "dark_steel")                             # ram bracket
boom.cylinder(B(0, -0.55, -0.9), 0.11, 1.5, boom.at((0, -0.55, -1.65)) - boom.at((0, -0.55, -0.15)),
              "dark_steel", segments=10)                                               # luffing ram
for k in range(4):
    boom.box(B(0, 0, -0.9 - 1.6 * k), (0.64, 0.06, 0.06), "black")                     # stripes

s1 = m.Part("Section1", parent=boom, pivot=HEEL, rot=(0, 180, 0))
s1.box(B(0, 0, -4.0), (0.5, 0.56, 7.3), "white", bevel=0.03)
s1.box(B(0, 0, -7.55), (0.54, 0.6, 0.14), "dark_steel")                                # collar

s2 = m.Part("Section2", parent=s1, pivot=HEEL, rot=(0, 180, 0))
s2.box(B(0, 0, -4.45), (0.38, 0.42, 7.2), "white", bevel=0.03)
s2.box(B(0, -0.05, -8.0), (0.46, 0.6, 0.4), "yellow", bevel=0.04)                      # head
s2.cylinder(B(0, -0.1, -8.12), 0.24, 0.2, "x", "dark_steel", segments=14)             # head sheave
s2.box(B(0, 0.28, -8.1), (0.12, 0.06, 0.12), "tail")                                   # tip light

m.Part("BoomTip", parent=s2, pivot=B(0, -0.05, -8.15), rot=(0, 180, 0), empty=True)

m.export()
