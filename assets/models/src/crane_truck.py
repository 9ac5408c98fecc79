"""The crane truck's carrier: a low crane-carrier cab at the front, a long two-axle chassis with
outriggers and a boom rest, and the mount where the superstructure sits over the rear axle.
About 9.6 m long, 2.55 m wide; the cab roof stays under the boom at rest (2.4 m). Origin on the
ground under the middle of the wheelbase. CraneMount faces the truck's front (no rotation)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
WHEEL_R, FRONT_Z, REAR_Z, TRACK = 0.6, 3.0, -2.6, 1.04
MOUNT = (0, 1.55, -2.4)

chassis = m.Part("Chassis")
chassis.box((0, 0.95, -0.3), (1.1, 0.34, 9.0), "black")                                # frame rails
chassis.box((0, 1.3, -1.0), (2.5, 0.3, 6.4), "yellow", bevel=0.05)                     # deck
for k in range(7):
    chassis.box((1.26, 1.3, -3.8 + 0.95 * k), (0.02, 0.22, 0.4), "black")               # deck stripes
    chassis.box((-1.26, 1.3, -3.8 + 0.95 * k), (0.02, 0.22, 0.4), "black")
chassis.box((0, 0.78, 4.55), (2.5, 0.34, 0.2), "dark_steel", bevel=0.04)               # front bumper
chassis.box((0, 0.95, -4.75), (2.5, 0.3, 0.2), "dark_steel", bevel=0.03)               # rear bumper
for x in (-1.0, 1.0):
    chassis.box((x * 1.02, 0.95, -4.86), (0.3, 0.12, 0.04), "tail")
    for z in (1.7, -4.2):
        chassis.box((x * 1.15, 0.95, z), (0.4, 0.36, 0.5), "dark_steel", bevel=0.03)   # outrigger boxes
        chassis.box((x * 1.35, 0.62, z), (0.34, 0.08, 0.34), "black")                   # outrigger pads
    chassis.box((x, 1.48, FRONT_Z), (0.56, 0.08, 1.45), "yellow", bevel=0.02)          # mudguards
    chassis.box((x, 1.48, REAR_Z), (0.56, 0.08, 1.45), "yellow", bevel=0.02)
chassis.cylinder((-1.0, 0.95, 0.6), 0.3, 1.1, "z", "chrome", segments=12)              # fuel tank
chassis.box((1.0, 0.95, 0.6), (0.45, 0.55, 1.0), "dark_steel", bevel=0.03)             # tool box
chassis.cylinder((MOUNT[0], 1.5, MOUNT[2]), 1.15, 0.1, "y", "dark_steel", segments=20)   # slewing base
# Boom rest at the front of the deck.
chassis.box((0.35, 1.95, 2.0), (0.16, 1.0, 0.16), "dark_steel")
chassis.box((0.35, 2.42, 2.0), (0.9, 0.1, 0.2), "dark_steel")

cab = m.Part("Cab", parent=chassis, pivot=(0, 1.2, 3.9))
cab.box((0, 1.75, 3.95), (2.5, 1.3, 1.3), "yellow", bevel=0.08, taper=(0.97, 0.88))
cab.box((0, 1.9, 4.58), (2.2, 0.72, 0.06), "glass", rot=(-14, 0, 0))                   # windscreen
for x in (-1.0, 1.0):
    cab.box((x * 1.25, 1.95, 3.95), (0.04, 0.6, 0.95), "glass")
    cab.box((x * 1.4, 1.9, 4.4), (0.06, 0.38, 0.2), "black")                           # mirrors
    cab.box((x * 0.9, 1.22, 4.61), (0.4, 0.18, 0.04), "light")
cab.box((0, 1.3, 4.61), (1.1, 0.34, 0.04), "dark_steel")                               # grille
cab.box((-0.7, 2.44, 3.75), (0.2, 0.08, 0.2), "orange")                                # beacon
cab.box((-0.7, 2.49, 3.75), (0.14, 0.05, 0.14), "light")

for name, x, z in (("Wheel_FL", -TRACK, FRONT_Z), ("Wheel_FR", TRACK, FRONT_Z),
                   ("Wheel_RL", -TRACK, REAR_Z), ("Wheel_RR", TRACK, REAR_Z)):
    w = m.Part(name, parent=chassis, pivot=(x, WHEEL_R, z))
    w.wheel((x, WHEEL_R, z), WHEEL_R, 0.5, -1 if x < 0 else 1)

m.Part("CraneMount", parent=chassis, pivot=MOUNT, empty=True)

m.export()
