"""A broad-leaved street tree: a trunk with two boughs under a crown of four overlapping blobs
in two greens. About 7 m tall and 5 m across. Origin at the foot of the trunk. Far off, the
blobs are coarser and the boughs, hidden in the crown, go."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
t = m.Part("Tree")
# The trunk's ends are on the ground and under the crown, the boughs' in the trunk and the crown.
t.cylinder((0, 1.6, 0), 0.22, 3.2, "y", "bark", segments=8, radius2=0.16, caps=False, detail=True)
t.cylinder((0, 1.6, 0), 0.22, 3.2, "y", "bark", segments=6, radius2=0.16, caps=False, far_only=True)
with t.detail():
    t.cylinder((0.5, 3.4, 0.2), 0.09, 1.4, (0.6, 1, 0.2), "bark", segments=6, caps=False)
    t.cylinder((-0.4, 3.5, -0.3), 0.08, 1.3, (-0.5, 1, -0.4), "bark", segments=6, caps=False)
for (x, y, z, r, paint) in ((0, 5.0, 0, 2.0, "leaf"), (1.2, 4.4, 0.5, 1.4, "leaf_dark"),
                            (-1.1, 4.6, -0.6, 1.5, "leaf_dark"), (0.2, 6.1, -0.2, 1.3, "leaf")):
    t.sphere((x, y, z), r, paint, segments=7, rings=4, scale=(1.0, 0.85, 1.0), detail=True)
    t.sphere((x, y, z), r, paint, segments=5, rings=4, scale=(1.0, 0.85, 1.0), far_only=True)
m.export()
