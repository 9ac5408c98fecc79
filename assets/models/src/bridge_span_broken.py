"""A broken bridge span: the same deck as the intact span (9 m wide), snapped off about 9 m from
its abutment end. The broken end is ragged concrete with bent rebar sticking out, the road is
cracked, and the railing on one side hangs down. Origin at the middle of the road surface at
the abutment end (z = 0); the span reaches along +z."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
rng = random.Random(7)
W = 9.0

span = m.Part("Span")
# The deck in strips across, each ending at a different length: a ragged break.
strips = 6
for i in range(strips):
    x0 = -W / 2 + W * i / strips
    end = 8.2 + rng.uniform(-0.9, 1.1)
    span.box((x0 + W / strips / 2, -0.4, end / 2), (W / strips, 0.8, end), "concrete", bevel=0.03)
    span.box((x0 + W / strips / 2, -0.55, end + 0.15), (W / strips * 0.8, 0.45, 0.35), "concrete_dark",
             rot=(rng.uniform(8, 25), 0, rng.uniform(-6, 6)))                            # hanging chunk
    for r in range(3):                                                                   # bent rebar
        x = x0 + 0.25 + r * (W / strips - 0.5) / 2
        bend = rng.uniform(10, 40)
        span.cylinder((x, -0.35, end + 0.45), 0.025, 0.9, (0, -math.sin(math.radians(bend)), 1), "rebar", segments=5)
span.box((0, 0.015, 4.0), (7.2, 0.03, 8.0), "asphalt")
for k in range(2):
    span.box((0, 0.035, 1.5 + 4.0 * k), (0.15, 0.01, 2.0), "white")
for k in range(9):                                                                       # cracks
    span.box((rng.uniform(-3.2, 3.2), 0.036, rng.uniform(4.0, 7.5)), (rng.uniform(0.6, 1.8), 0.01, 0.05), "black",
             rot=(0, rng.uniform(-60, 60), 0))
for x in (-1, 1):
    span.box((x * 4.1, 0.15, 4.0), (0.8, 0.3, 8.0), "concrete_dark", bevel=0.04)
    span.box((x * 2.4, -1.05, 3.6), (1.0, 0.5, 7.2), "concrete_dark")
span.box((4.35, 1.2, 3.7), (0.08, 0.08, 7.4), "steel")                                   # right railing intact
for k in range(4):
    span.box((4.35, 0.75, 0.6 + 2.2 * k), (0.1, 0.9, 0.1), "steel")
span.box((-4.35, 1.2, 2.5), (0.08, 0.08, 5.0), "steel")                                  # left railing
span.box((-4.45, 0.2, 6.4), (0.08, 0.08, 3.2), "steel", rot=(-38, 0, 0))                  # hanging down
for k in range(3):
    span.box((-4.35, 0.75, 0.6 + 2.0 * k), (0.1, 0.9, 0.1), "steel")
m.export()
