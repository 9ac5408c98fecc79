#!/usr/bin/python3
"""Lists each model's near and far triangles and checks its far nodes:

    tools/models/lods.py                      every model under assets/models/
    tools/models/lods.py building_tower tree  only those

A far node `<Name>_far` must be a mesh node with a sibling mesh node `<Name>` (same parent, same
transform), no children of its own, fewer triangles than its near node and only paints the near
node has. Exits 1 and names the node when one is not so.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
_POSE = ("translation", "rotation", "scale", "matrix")


def check(doc):
    """(near triangles, far triangles, problems) of one model; far counts a part without a far
    node at its near triangles."""
    nodes = doc.get("nodes", [])
    up = glb.parents(doc)
    by_place = {(up[i], n.get("name")): i for i, n in enumerate(nodes)}
    problems, near, far = [], 0, 0
    fars = {}
    for i, n in enumerate(nodes):
        name = n.get("name", "")
        if not name.endswith("_far"):
            continue
        base = name[:-len("_far")]
        j = by_place.get((up[i], base))
        if j is None:
            problems.append("%s has no sibling %s" % (name, base))
            continue
        fars[j] = i
        if "mesh" not in n or "mesh" not in nodes[j]:
            problems.append("%s or %s has no mesh" % (name, base))
            continue
        if n.get("children"):
            problems.append("%s has children" % name)
        if any(n.get(k) != nodes[j].get(k) for k in _POSE):
            problems.append("%s is not placed like %s" % (name, base))
        if glb.mesh_triangles(doc, n["mesh"]) >= glb.mesh_triangles(doc, nodes[j]["mesh"]):
            problems.append("%s is no lighter than %s" % (name, base))
        extra = glb.mesh_materials(doc, n["mesh"]) - glb.mesh_materials(doc, nodes[j]["mesh"])
        if extra:
            problems.append("%s has paints %s that %s has not" % (name, ", ".join(sorted(extra)), base))
    for i, n in enumerate(nodes):
        if "mesh" not in n or n.get("name", "").endswith("_far"):
            continue
        tris = glb.mesh_triangles(doc, n["mesh"])
        near += tris
        far += glb.mesh_triangles(doc, nodes[fars[i]]["mesh"]) if i in fars else tris
    return near, far, problems


def main(names):
    folder = os.path.join(ROOT, "assets", "models")
    names = names or sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".glb"))
    bad = False
    print("%-24s %7s %7s %6s" % ("model", "near", "far", "far %"))
    for name in names:
        near, far, problems = check(glb.read(os.path.join(folder, name + ".glb"))[0])
        mark = "%5.0f%%" % (100.0 * far / near) if far != near else ""
        print("%-24s %7d %7d %6s" % (name, near, far, mark))
        for p in problems:
            print("  %s: %s" % (name, p))
        bad |= bool(problems)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
