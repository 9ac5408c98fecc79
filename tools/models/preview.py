#!/usr/bin/python3
"""Draws a model in the game's own renderer from four sides (front-left, front-right, back,
top) into one picture, headless:

    tools/models/preview.py mixer_truck /tmp/mixer.png [--size 10] [--with hook@0,2,0] [--far]

It writes a throw-away game root in a temporary folder (the real assets, a preview scene) so
nothing in the tree changes. The cameras are close, so the game draws a model's near nodes;
--far draws each part's far version (`<Name>_far`) in its place, --near leaves the far nodes out
(a build that knows no far nodes draws them as extra nodes).
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glb  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

VIEWS = [  # yaw, pitch, viewport x, y
    (-140.0, 18.0, 0.0, 0.5),
    (140.0, 18.0, 0.5, 0.5),
    (-35.0, 22.0, 0.0, 0.0),
    (-90.0, 60.0, 0.5, 0.0),
]


def scene(model, size, height, extras=()):
    lines = [
        "objects:",
        "- name: Sun",
        "  transform: {rotation: [48, 150, 0]}",
        "  components: [{type: Light, fields: {intensity: 1.05, shadowDistance: %g}}]" % (size * 4),
        "- name: Environment",
        "  components: [{type: RenderEnvironment, fields: {fog: false}}]",
        "- name: Ground",
        "  transform: {scale: [400, 1, 400]}",
        "  components: [{type: MeshRenderer, fields: {mesh: plane, material: concrete}}]",
        "- name: Model",
        "  model: %s" % model,
    ]
    for i, extra in enumerate(extras):
        name, _, at = extra.partition("@")
        pos = [float(v) for v in at.split(",")] if at else [0.0, 0.0, 0.0]
        lines += ["- name: Extra%d" % i, "  transform: {position: [%g, %g, %g]}" % tuple(pos), "  model: %s" % name]
    target = (0.0, height, 0.0)
    for i, (yaw, pitch, vx, vy) in enumerate(VIEWS):
        dist = size * 1.5
        y, p = math.radians(yaw), math.radians(pitch)
        fwd = (math.sin(y) * math.cos(p), -math.sin(p), math.cos(y) * math.cos(p))
        pos = [target[k] - fwd[k] * dist for k in range(3)]
        lines += [
            "- name: Cam%d" % i,
            "  transform: {position: [%.3f, %.3f, %.3f], rotation: [%.2f, %.2f, 0]}" % (pos[0], pos[1], pos[2], pitch, yaw),
            "  components: [{type: Camera, fields: {fieldOfView: 40, viewport: [%g, %g, 0.5, 0.5], clearFlags: %s}}]"
            % (vx, vy, "Sky" if i == 0 else "Sky"),
        ]
    return "\n".join(lines) + "\n"


def pick_version(src, dst, far):
    """Writes the model at `src` to `dst` with only its near nodes, or with each part that has a
    far version drawing that instead."""
    doc, blob = glb.read(src)
    nodes = doc.get("nodes", [])
    up = glb.parents(doc)
    index = {(up[i], n.get("name")): i for i, n in enumerate(nodes)}
    dropped = set()
    for i, n in enumerate(nodes):
        name = n.get("name", "")
        j = index.get((up[i], name[:-len("_far")])) if name.endswith("_far") else None
        if j is None:
            continue
        if far and "mesh" in n:
            nodes[j]["mesh"] = n["mesh"]
        dropped.add(i)
    # The far nodes stay in the file but out of the scene, so no index moves.
    for n in nodes:
        if "children" in n:
            n["children"] = [c for c in n["children"] if c not in dropped]
    for sc in doc.get("scenes", []):
        sc["nodes"] = [c for c in sc.get("nodes", []) if c not in dropped]
    glb.write(dst, doc, blob)


def game_assets(folder, models, far):
    """A copy of the assets folder made of links, but for `models` written by pick_version."""
    src = os.path.join(ROOT, "assets")
    os.makedirs(folder)
    for entry in os.listdir(src):
        if entry != "models":
            os.symlink(os.path.join(src, entry), os.path.join(folder, entry))
    os.makedirs(os.path.join(folder, "models"))
    for entry in os.listdir(os.path.join(src, "models")):
        path = os.path.join(src, "models", entry)
        if entry.endswith(".glb") and entry[:-4] in models:
            pick_version(path, os.path.join(folder, "models", entry), far)
        else:
            os.symlink(path, os.path.join(folder, "models", entry))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("model")
    ap.add_argument("out")
    ap.add_argument("--size", type=float, default=10.0, help="about the model's length in metres")
    ap.add_argument("--height", type=float, default=None, help="height the cameras look at")
    ap.add_argument("--with", dest="extras", action="append", default=[],
                    help="another model beside it, MODEL@x,y,z (repeatable)")
    version = ap.add_mutually_exclusive_group()
    version.add_argument("--far", action="store_true", help="draw the far versions of the parts that have one")
    version.add_argument("--near", action="store_true", help="leave the far versions out")
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "dev", "app", "rebuild-city"))
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as game_root:
        assets = os.path.join(game_root, "assets")
        if a.far or a.near:
            game_assets(assets, {a.model} | {e.partition("@")[0] for e in a.extras}, a.far)
        else:
            os.symlink(os.path.join(ROOT, "assets"), assets)
        os.makedirs(os.path.join(game_root, "scenes"))
        with open(os.path.join(game_root, "scenes", "build.yaml"), "w") as f:
            f.write("scenes: [preview]\n")
        with open(os.path.join(game_root, "scenes", "preview.yaml"), "w") as f:
            f.write(scene(a.model, a.size, a.height if a.height is not None else a.size * 0.15, a.extras))
        env = dict(os.environ, RC_GAME_ROOT=game_root, RC_ASSETS_DIR=assets)
        r = subprocess.run([a.game, "--headless", "--scene", "preview", "--screenshot", "0.3:" + os.path.abspath(a.out),
                            "--seconds", "0.4"], env=env, capture_output=True, text=True, timeout=120)
        if r.returncode != 0:
            sys.stderr.write(r.stderr)
            return r.returncode
    print(a.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
