"""The ship: a small harbour work boat with a red bottom, a white-and-navy topside, a wheelhouse
amidships with a mast and funnel, a raised bow with a winch, and an open working deck at the
stern. About 14 m long, 4.6 m wide. Origin at the waterline under the middle of the hull; the
bow points forward (+z)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "models"))
import rcmodel as m

m.reset()
DECK = 1.0


def section(z, half, keel, deck, sheer=0.0):
    """A cross-section of the hull at z: a round-bilged outline from the port deck edge down to
    the keel and up to the starboard deck edge."""
    d = deck + sheer
    pts = [(-half, d), (-half * 0.98, 0.25), (-half * 0.85, -0.35), (-half * 0.5, keel * 0.85), (0.0, keel),
           (half * 0.5, keel * 0.85), (half * 0.85, -0.35), (half * 0.98, 0.25), (half, d)]
    return (z, pts)


def paint(k, i):
    # Edges 0 and 7 run from the deck edge to just above the waterline; the rest is under it.
    if i == 8:
        return "deck"
    return "navy" if i in (0, 7) else "hull_red"


hull = m.Part("Hull")
hull.loft([section(-7.0, 2.0, -0.55, DECK, 0.05), section(-6.2, 2.25, -0.85, DECK),
           section(-3.0, 2.3, -1.0, DECK), section(1.5, 2.3, -1.0, DECK, 0.05),
           section(4.5, 1.9, -0.95, DECK, 0.3), section(6.3, 1.0, -0.8, DECK, 0.55),
           section(7.1, 0.08, -0.4, DECK, 0.7)], paint)
hull.box((0, DECK + 0.02, -0.6), (4.3, 0.04, 11.0), "deck")                            # deck planking
for x in (-2.25, 2.25):
    hull.box((x * 1.01, 0.55, -2.0), (0.08, 0.12, 8.6), "white")                       # rubbing strakes
    for z in (-5.5, -2.5, 1.0):
        hull.cylinder((x * 1.02, 0.3, z), 0.22, 0.3, "x", "tyre", segments=10)          # fender tyres
hull.box((0, -0.9, -6.6), (0.1, 0.9, 0.7), "dark_steel")                               # rudder
hull.cylinder((0, -0.75, -6.3), 0.35, 0.1, "z", "rim", segments=10)                    # propeller

cabin = m.Part("Cabin", parent=hull, pivot=(0, DECK, 0.0))
cabin.box((0, DECK + 1.0, -0.2), (3.2, 2.0, 3.6), "white", bevel=0.08)                 # deckhouse
cabin.box((0, DECK + 2.55, 0.1), (2.8, 1.1, 2.4), "white", bevel=0.06, taper=(0.95, 0.92))  # wheelhouse
cabin.box((0, DECK + 2.65, 1.28), (2.5, 0.6, 0.05), "glass", rot=(-10, 0, 0))          # front windows
for x in (-1.0, 1.0):
    cabin.box((x * 1.41, DECK + 2.65, 0.1), (0.04, 0.55, 1.9), "glass")
    cabin.box((x * 1.61, DECK + 1.3, -0.2), (0.02, 0.5, 2.6), "glass")                 # deckhouse portholes band
cabin.box((0, DECK + 3.15, 0.1), (3.0, 0.1, 2.7), "navy", bevel=0.03)                  # roof
cabin.box((0, DECK + 2.0, -0.2), (3.24, 0.14, 3.64), "navy")                           # stripe
cabin.cylinder((0, DECK + 4.2, 0.3), 0.06, 2.0, "y", "white", segments=8)              # mast
cabin.box((0, DECK + 4.6, 0.3), (1.2, 0.06, 0.06), "white")                            # yard
cabin.box((0, DECK + 5.22, 0.3), (0.12, 0.12, 0.12), "light")                          # masthead light
cabin.box((0, DECK + 3.5, -1.2), (0.7, 1.2, 0.8), "red", bevel=0.06, taper=(0.9, 0.85))  # funnel
cabin.box((0, DECK + 4.14, -1.2), (0.66, 0.12, 0.74), "soot")
for x in (-1.0, 1.0):
    cabin.box((x * 1.5, DECK + 3.0, 1.0), (0.1, 0.14, 0.14), "tail" if x < 0 else "green")  # side lights

bow = m.Part("Bow", parent=hull, pivot=(0, DECK, 5.0))
bow.box((0, DECK + 0.45, 4.9), (1.1, 0.5, 0.8), "dark_steel", bevel=0.05)              # anchor winch
bow.cylinder((0, DECK + 0.55, 4.9), 0.3, 1.3, "x", "steel", segments=12)
for x in (-1.0, 1.0):
    bow.box((x * 1.5, DECK + 0.75, 4.7), (0.06, 0.8, 2.4), "white", rot=(0, x * -24, 0))  # bulwarks
bow.cylinder((0, DECK + 1.05, 6.7), 0.05, 0.9, "y", "white", segments=6)               # jack staff

stern = m.Part("Stern", parent=hull, pivot=(0, DECK, -5.0))
for x in (-1.0, 1.0):
    stern.box((x * 2.05, DECK + 0.45, -4.4), (0.08, 0.5, 4.4), "white")                # side rails
    stern.cylinder((x * 1.6, DECK + 0.3, -6.2), 0.14, 0.5, "y", "dark_steel", segments=8)  # bollards
stern.box((0, DECK + 0.45, -6.75), (3.9, 0.5, 0.08), "white")                          # transom rail
stern.box((0, DECK + 0.6, -4.5), (1.6, 1.1, 1.2), "wood", bevel=0.04)                  # cargo crate
stern.box((0.9, DECK + 0.25, -5.6), (0.8, 0.5, 0.6), "orange", bevel=0.05)             # life raft box

m.export()
