"""The crane's hook block: a yellow sheave block over a forged steel hook. Origin at the top,
where the rope holds it; the hook's mouth opens towards +z."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
hook = m.Part("Hook", pivot=(0.0, 0.0, 0.0))
hook.cylinder((0.0, -0.08, 0.0), 0.05, 0.16, "y", "dark_steel", segments=8)            # swivel eye
hook.box((0.0, -0.42, 0.0), (0.34, 0.52, 0.22), "yellow", bevel=0.03)                  # block
hook.cylinder((0.0, -0.32, 0.0), 0.14, 0.24, "x", "steel", segments=12)                # sheave
hook.box((0.0, -0.58, 0.0), (0.36, 0.06, 0.24), "black", bevel=0.01)                   # stripe
hook.cylinder((0.0, -0.78, 0.0), 0.045, 0.2, "y", "dark_steel", segments=8)            # shank
# The hook itself: a bar bent round a circle below the shank, from the back over the bottom
# to the front, ending in a point.
import math
r, cy = 0.17, -0.97
steps = 12
for i in range(steps + 1):
    t = math.radians(200.0 * i / steps)
    z, y = r - r * math.cos(t), cy - r * math.sin(t)
    size = 0.09 if i < steps - 1 else 0.06
    hook.box((0.0, y, z), (0.08, size, 0.075), "steel", rot=(90.0 - math.degrees(t), 0.0, 0.0))
hook.box((0.0, -0.9, 0.0), (0.12, 0.12, 0.12), "dark_steel", bevel=0.02)
m.export()
