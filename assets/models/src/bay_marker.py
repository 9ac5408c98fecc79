"""The parking bay marker: painted lines of a bay 4.5 m wide and 11 m deep, open at its mouth
(-z), with a stop bar at the head and a big "P" in the middle, 2 cm high and painted white so
the scene's material colours it. Origin at the middle of the bay, on the ground."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
W, D, T, H = 4.5, 11.0, 0.18, 0.02
b = m.Part("Bay")
for x in (-1, 1):
    b.box((x * (W / 2 - T / 2), H / 2, 0), (T, H, D), "white")                           # side lines
b.box((0, H / 2, D / 2 - T / 2), (W, H, T), "white")                                     # head line
b.box((0, H / 2, D / 2 - 0.9), (W - 1.0, H, 0.35), "white")                              # stop bar
for k in range(4):                                                                       # mouth dashes
    b.box((-W / 2 + 0.55 + k * (W - 1.1) / 3, H / 2, -D / 2 + T / 2), (0.5, H, T), "white")
# The letter P, 2.6 m tall, read from the mouth.
b.box((-0.55, H / 2, 0), (0.3, H, 2.6), "white")                                        # stem on the left
b.box((-0.05, H / 2, 1.15), (1.0, H, 0.3), "white")
b.box((-0.05, H / 2, 0.05), (1.0, H, 0.3), "white")
b.box((0.45, H / 2, 0.6), (0.3, H, 1.1), "white")
m.export()
