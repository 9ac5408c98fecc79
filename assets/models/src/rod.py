"""One steel rod from a bundle: 6 m of ribbed rebar, drawn 10 cm thick so it reads on a phone.
Origin at its middle; it runs along z."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
L = 6.0
r = m.Part("Rod")
r.cylinder((0, 0, 0), 0.05, L, "z", "rebar", segments=6, smooth=False)
for k in range(12):
    r.cylinder((0, 0, -L / 2 + 0.25 + (L - 0.5) * k / 11), 0.058, 0.04, "z", "rust_dark", segments=6)
m.export()
