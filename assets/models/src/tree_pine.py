"""A pine: a straight trunk under four stacked cones of dark needles. About 9 m tall and 3.6 m
across. Origin at the foot of the trunk. Far off, trunk and cones have fewer sides."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
t = m.Part("Tree")
# The trunk's ends are on the ground and inside the lowest cone; a cone's tip is inside the next.
t.cylinder((0, 1.5, 0), 0.2, 3.0, "y", "bark", segments=7, radius2=0.15, caps=False, detail=True)
t.cylinder((0, 1.5, 0), 0.2, 3.0, "y", "bark", segments=5, radius2=0.15, caps=False, far_only=True)
for k, (y, r, h) in enumerate(((2.2, 1.8, 2.6), (3.8, 1.5, 2.4), (5.3, 1.15, 2.2), (6.8, 0.8, 2.2))):
    paint = "leaf_dark" if k % 2 == 0 else "leaf"
    t.cylinder((0, y + h / 2, 0), r, h, "y", paint, segments=10, radius2=0.05, smooth=False,
               caps=True if k == 3 else "start", detail=True)
    t.cylinder((0, y + h / 2, 0), r, h, "y", paint, segments=6, radius2=0.05, smooth=False, caps="start",
               far_only=True)
m.export()
