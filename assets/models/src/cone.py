"""A traffic cone: 75 cm of orange with two white reflective bands on a square black base.
Origin at the middle of its base. Far off, where the bands are a pixel, it is one orange cone on
a plain base."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
c = m.Part("Cone")
c.box((0, 0.02, 0), (0.42, 0.04, 0.42), "black", bevel=0.02, detail=True)
c.box((0, 0.02, 0), (0.42, 0.04, 0.42), "black", open=("-y",), far_only=True)
bands = [(0.04, 0.17, "orange"), (0.25, 0.145, "white"), (0.33, 0.13, "orange"), (0.45, 0.105, "white"),
         (0.53, 0.09, "orange"), (0.75, 0.03, "orange")]
with c.detail():
    # Each band sits on the one below: only the tip is capped. Twelve sides still shade smooth.
    for (y0, r0, paint), (y1, r1, _) in zip(bands, bands[1:]):
        c.cylinder((0, (y0 + y1) / 2, 0), r0, y1 - y0, "y", paint, segments=12, radius2=r1,
                   caps="end" if y1 == bands[-1][0] else False)
c.cylinder((0, 0.395, 0), 0.17, 0.71, "y", "orange", segments=6, radius2=0.03, caps=False, far_only=True)
m.export()
