"""A bridge pillar, the load the crane sets into a slot: a concrete column 1.3 m square and 4.6 m
tall with a wider pier head and two steel lifting eyes on top. Origin at the middle of its foot."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
p = m.Part("Pillar")
p.box((0, 0.2, 0), (1.8, 0.4, 1.8), "concrete_dark", bevel=0.05)                      # footing
p.box((0, 2.3, 0), (1.3, 3.8, 1.3), "concrete", bevel=0.08)                          # column
p.box((0, 4.45, 0), (2.6, 0.5, 1.5), "concrete", bevel=0.06, taper=(1.0, 1.0))        # pier head
p.box((0, 4.12, 0), (1.6, 0.16, 1.36), "concrete_dark")
for x in (-0.55, 0.55):
    p.cylinder((x, 4.85, 0), 0.12, 0.05, "x", "steel", segments=10)                   # lifting eyes
    p.box((x, 4.75, 0), (0.06, 0.12, 0.2), "steel")
p.box((0, 1.2, 0.66), (0.6, 0.25, 0.02), "slot")                                       # paint mark
m.export()
