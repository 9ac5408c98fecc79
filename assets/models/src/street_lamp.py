"""A street lamp: a 6 m steel pole on a concrete foot with an arm reaching 1.4 m over the road
and a lamp head that glows. Origin at the middle of its foot; the arm reaches along +z. Far off,
it is the same lamp with plain edges and fewer sides."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
lamp = m.Part("Lamp")
# The pole's foot is in the concrete, the arm's ends in the pole and the head.
with lamp.detail():
    lamp.box((0, 0.2, 0), (0.5, 0.4, 0.5), "concrete_dark", bevel=0.04)
    lamp.cylinder((0, 3.3, 0), 0.09, 6.0, "y", "dark_steel", segments=10, radius2=0.06, caps="end")
    lamp.cylinder((0, 6.22, 0.7), 0.05, 1.5, (0, 0.12, 1), "dark_steel", segments=8, caps=False)
    lamp.box((0, 6.3, 1.45), (0.34, 0.14, 0.6), "dark_steel", bevel=0.04)
with lamp.far_only():
    lamp.box((0, 0.2, 0), (0.5, 0.4, 0.5), "concrete_dark", open=("-y",))
    lamp.cylinder((0, 3.3, 0), 0.09, 6.0, "y", "dark_steel", segments=6, radius2=0.06, caps=False)
    lamp.cylinder((0, 6.22, 0.7), 0.05, 1.5, (0, 0.12, 1), "dark_steel", segments=4, caps=False)
    lamp.box((0, 6.3, 1.45), (0.34, 0.14, 0.6), "dark_steel")
# The glowing lens is a part of its own (an emissive material), drawn under the head; the far
# version keeps it, or the lamps would go dark at a distance.
lamp.box((0, 6.21, 1.45), (0.26, 0.04, 0.5), "lamp_glow", open=("+y",))
m.export()
