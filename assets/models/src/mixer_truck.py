"""The mixer truck: an orange cab over a two-axle chassis carrying a striped drum that tilts up
to its rear opening, a feed hopper and a discharge chute. About 8.6 m long, 2.5 m wide, 3.8 m
high. Origin on the ground under the middle of the wheelbase."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
WHEEL_R, FRONT_Z, REAR_Z, TRACK = 0.53, 2.75, -2.05, 1.02

chassis = m.Part("Chassis")
chassis.box((0, 0.82, -0.2), (1.0, 0.28, 8.0), "black")                         # frame rails
chassis.box((0, 0.72, 4.22), (2.46, 0.34, 0.18), "dark_steel", bevel=0.04)        # front bumper
chassis.box((0, 0.66, -4.18), (2.3, 0.16, 0.14), "dark_steel")                    # rear bar
chassis.box((0, 1.02, -1.3), (2.2, 0.12, 5.2), "dark_steel", bevel=0.02)          # deck under the drum
for x in (-1.0, 1.0):
    chassis.box((x, 1.18, FRONT_Z), (0.52, 0.08, 1.3), "orange", bevel=0.02)      # front mudguards
    chassis.box((x, 1.18, REAR_Z), (0.66, 0.08, 1.35), "dark_steel", bevel=0.02)   # rear mudguards
    chassis.box((x * 1.16, 0.62, -3.1), (0.04, 0.45, 0.5), "black")                 # mud flaps
    chassis.box((x * 1.08, 0.55, 0.35), (0.3, 0.12, 2.2), "dark_steel")            # side guard rail
    chassis.box((x * 1.02, 0.62, -4.24), (0.28, 0.12, 0.04), "tail")                # tail lights
chassis.cylinder((-0.98, 0.82, 0.9), 0.28, 0.9, "z", "chrome", segments=12)        # fuel tank
chassis.box((0.95, 0.85, 0.9), (0.45, 0.5, 0.7), "black", bevel=0.03)             # battery box
# Drum pedestals: a low one behind the cab, a tall frame at the rear.
chassis.box((0, 1.6, 1.45), (1.5, 1.05, 0.28), "yellow", bevel=0.04)
chassis.box((0, 2.15, -3.3), (1.9, 2.15, 0.3), "yellow", bevel=0.04)
chassis.box((0, 1.45, 1.95), (0.9, 0.7, 0.5), "dark_steel")                        # gearbox housing
chassis.cylinder((0.85, 1.75, 1.95), 0.32, 0.9, "y", "white", segments=14)         # water tank
# Rear ladder up to the hopper, on the left.
for x in (-1.02, -0.72):
    chassis.box((x, 1.9, -3.55), (0.04, 2.0, 0.04), "dark_steel")
for k in range(6):
    chassis.box((-0.87, 1.1 + 0.3 * k, -3.55), (0.34, 0.03, 0.04), "dark_steel")

cab = m.Part("Cab", parent=chassis, pivot=(0, 1.0, 3.4))
cab.box((0, 2.0, 3.4), (2.44, 2.0, 1.62), "orange", bevel=0.09, taper=(0.96, 0.9))
cab.box((0, 3.05, 3.3), (2.1, 0.14, 1.3), "orange", bevel=0.05)                   # roof cap
cab.box((0, 2.45, 4.17), (2.12, 0.9, 0.06), "glass", rot=(-6, 0, 0))               # windscreen
for x in (-1.0, 1.0):
    cab.box((x * 1.21, 2.45, 3.45), (0.04, 0.78, 1.1), "glass")                    # side windows
    cab.box((x * 1.38, 2.4, 4.02), (0.06, 0.42, 0.22), "black")                    # mirrors
    cab.box((x * 1.3, 2.4, 4.05), (0.2, 0.04, 0.04), "black")
    cab.box((x * 0.88, 1.32, 4.22), (0.42, 0.2, 0.04), "light")                    # headlights
    cab.box((x * 0.93, 1.02, 3.4), (0.36, 0.08, 0.4), "dark_steel")                # step
cab.box((0, 1.42, 4.22), (1.3, 0.5, 0.04), "dark_steel")                           # grille
for k in range(4):
    cab.box((0, 1.26 + 0.11 * k, 4.245), (1.2, 0.03, 0.02), "black")
cab.box((0, 3.16, 3.0), (0.26, 0.12, 0.18), "orange", bevel=0.02)                  # beacon
cab.box((0, 3.2, 3.0), (0.18, 0.1, 0.12), "light")

# The drum turns about its own z, which points forward and down along its axis.
TILT = 11.0
drum = m.Part("Drum", parent=chassis, pivot=(0, 2.42, -1.15), rot=(TILT, 0, 0))


def stripe(ring, seg):
    return "white" if (seg + ring * 2) % 6 < 2 else "yellow"


drum.lathe([(2.35, 0.18), (2.28, 0.55), (1.55, 1.12), (0.9, 1.2), (-0.6, 1.2), (-1.6, 0.95),
            (-2.45, 0.52), (-2.55, 0.46)], stripe, segments=24)
drum.lathe([(2.42, 0.12), (2.3, 0.12)], "dark_steel", segments=8)                  # drive hub
drum.lathe([(-0.05, 1.24), (-0.3, 1.24)], "dark_steel", segments=24)               # roller track

chute = m.Part("Chute", parent=chassis, pivot=(0, 2.0, -3.8))
chute.box((0, 3.35, -3.95), (0.9, 0.5, 0.7), "yellow", bevel=0.03, taper=(1.3, 1.3))  # feed hopper
chute.box((0, 2.35, -4.0), (0.5, 0.1, 1.0), "dark_steel", rot=(28, 0, 0))           # trough
for x in (-0.25, 0.25):
    chute.box((x, 2.45, -4.0), (0.04, 0.22, 1.0), "dark_steel", rot=(28, 0, 0))

for name, x, z in (("Wheel_FL", -TRACK, FRONT_Z), ("Wheel_FR", TRACK, FRONT_Z),
                   ("Wheel_RL", -TRACK, REAR_Z), ("Wheel_RR", TRACK, REAR_Z)):
    w = m.Part(name, parent=chassis, pivot=(x, WHEEL_R, z))
    width = 0.42 if z > 0 else 0.6
    w.wheel((x, WHEEL_R, z), WHEEL_R, width, -1 if x < 0 else 1)

m.export()
