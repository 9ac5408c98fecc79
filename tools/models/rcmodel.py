"""Building blocks for the game's model scripts (run inside Blender, headless).

Every model script under assets/models/src/ builds its parts from code with these helpers and
ends with export(). Coordinates here are the game's own: metres, x to the right, y up, z forward
(a vehicle faces +z). The helpers turn them into Blender's z-up frame, so that after the glTF
export and the engine's load each part lands where the script put it, on the side it was put.

A part is one glTF node: its origin is its pivot (where it turns), its children hang below it.
Faces take a paint from PALETTE; every paint is flat PBR (base colour, roughness, metal), so the
engine merges a part's paints into one mesh with vertex colours: one draw call per part.

    import rcmodel as m
    m.reset()
    body = m.Part("Body", pivot=(0, 1.0, 0))
    body.box((0, 1.0, 0), (2.4, 1.2, 6.0), "yellow", bevel=0.06)
    wheel = m.Part("Wheel_FL", parent=body, pivot=(-1.1, 0.5, 2.0))
    wheel.cylinder((-1.1, 0.5, 2.0), 0.5, 0.4, "x", "tyre")
    m.export()

Far versions: a shape given `detail=True` (or made inside `with part.detail():`) is left out of
the part's far version, and one given `far_only=True` (or inside `with part.far_only():`) stands
in for details there alone. A part with either gets a sibling node `<Name>_far` on export, with
the same origin and paints, which the game draws instead of the part beyond a distance where
window sills and aerials are a pixel wide. A part with neither gets no far node.
"""

import contextlib
import functools
import math
import sys

import bpy
import bmesh
from mathutils import Matrix, Vector

# One palette for every model: construction yellows and oranges, worn steel, dark rubber, glass.
PALETTE = {
    # name: (sRGB hex, roughness, metallic)
    "yellow": ("#F2B51C", 0.55, 0.0),
    "orange": ("#E8772A", 0.55, 0.0),
    "red": ("#C8412F", 0.55, 0.0),
    "white": ("#E9E7E1", 0.6, 0.0),
    "cream": ("#D9CFB8", 0.7, 0.0),
    "blue": ("#3C6FB8", 0.5, 0.0),
    "navy": ("#26395E", 0.55, 0.0),
    "green": ("#4E9A4A", 0.7, 0.0),
    "steel": ("#9097A0", 0.4, 0.8),
    "dark_steel": ("#50555C", 0.5, 0.7),
    "chrome": ("#C9CED4", 0.25, 1.0),
    "black": ("#25262A", 0.7, 0.0),
    "tyre": ("#2A2A2E", 0.9, 0.0),
    "rim": ("#B8BCC2", 0.4, 0.7),
    "glass": ("#3E5566", 0.15, 0.2),
    "light": ("#FFF3C8", 0.3, 0.0),
    "tail": ("#B52A22", 0.3, 0.0),
    "concrete": ("#B9B3A7", 0.9, 0.0),
    "concrete_dark": ("#8E897F", 0.9, 0.0),
    "rebar": ("#7A4A32", 0.7, 0.5),
    "rust_dark": ("#5E3A28", 0.8, 0.4),
    "asphalt": ("#4A4C52", 0.95, 0.0),
    "brick": ("#A55A42", 0.9, 0.0),
    "roof": ("#5E4B44", 0.85, 0.0),
    "wood": ("#9A6B42", 0.85, 0.0),
    "wood_dark": ("#6B4A30", 0.85, 0.0),
    "leaf": ("#4F8A3A", 0.9, 0.0),
    "leaf_dark": ("#3C6E2E", 0.9, 0.0),
    "bark": ("#5C4331", 0.9, 0.0),
    "hull_red": ("#9E2F28", 0.6, 0.0),
    "deck": ("#8C6A46", 0.85, 0.0),
    "soot": ("#3A3634", 0.95, 0.0),
    "marker": ("#3CDC78", 0.5, 0.0),
    "slot": ("#FFC828", 0.5, 0.0),
}

# Paints that glow (lamp heads) become parts of their own at load, so use them sparingly.
EMISSIVE = {"lamp_glow": ("#FFE9B0", (1.0, 0.85, 0.55))}


def _linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _hex_to_linear(h):
    h = h.lstrip("#")
    return tuple(_linear(int(h[i:i + 2], 16) / 255.0) for i in (0, 2, 4))


def to_blender(p):
    """Game (x right, y up, z forward) to Blender (the glTF export maps it back)."""
    x, y, z = p
    return Vector((-x, -z, y))


_materials = {}


def material(name):
    if name in _materials:
        return _materials[name]
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    mat.use_backface_culling = True  # else the exporter marks it double-sided
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    if name in EMISSIVE:
        hexcol, emit = EMISSIVE[name]
        rough, metal = 0.3, 0.0
        bsdf.inputs["Emission"].default_value = (*emit, 1.0)
    else:
        hexcol, rough, metal = PALETTE[name]
    bsdf.inputs["Base Color"].default_value = (*_hex_to_linear(hexcol), 1.0)
    bsdf.inputs["Roughness"].default_value = rough
    bsdf.inputs["Metallic"].default_value = metal
    _materials[name] = mat
    return mat


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    _parts.clear()


_parts = []


def _shape(fn):
    """Makes a shape call draw into the near mesh, the far mesh or both, as its `detail` and
    `far_only` arguments and the part's open detail() / far_only() block say. A shape built from
    shapes (a wheel) draws its pieces into whichever mesh it is being drawn into."""

    @functools.wraps(fn)
    def draw(self, *args, detail=False, far_only=False, **kwargs):
        if self._drawing:
            return fn(self, *args, **kwargs)
        if detail and far_only:
            raise ValueError("%s: a shape cannot be both a detail and far only" % self.name)
        near = not (far_only or self._mode == "far_only")
        far = not (detail or self._mode == "detail")
        if (detail and self._mode == "far_only") or (far_only and self._mode == "detail"):
            raise ValueError("%s: a shape's own lod flag contradicts its block" % self.name)
        self._lod |= not (near and far)
        result = None
        self._drawing = True
        try:
            for bm, wanted in ((self._far_bm, far), (self._near_bm, near)):
                if wanted:
                    self.bm = bm
                    result = fn(self, *args, **kwargs)
        finally:
            self.bm = self._near_bm
            self._drawing = False
        return result

    return draw


class Part:
    """A node of the model: a mesh (or nothing, for a pivot or an anchor) with its origin at `pivot`."""

    def __init__(self, name, parent=None, pivot=(0.0, 0.0, 0.0), empty=False, rot=(0.0, 0.0, 0.0)):
        """`pivot` and `rot` (Euler degrees, the game's z-x-y order) place the node in the model;
        geometry is always given in model coordinates."""
        self.name = name
        self.pivot = Vector(pivot)
        self.rot = _euler(rot)
        self.parent = parent
        self.empty = empty
        self._near_bm = None if empty else bmesh.new()
        self._far_bm = None if empty else bmesh.new()
        self.bm = self._near_bm  # the mesh the shape being drawn goes into
        self.paints = []
        self.bevel = None
        self._panels = []
        self._mode = None  # inside detail() or far_only()
        self._lod = False  # whether any shape differs between near and far
        self._drawing = False
        self.object = None
        self.far_object = None
        _parts.append(self)

    @contextlib.contextmanager
    def detail(self):
        """Shapes made inside are left out of the far version."""
        with self._block("detail"):
            yield self

    @contextlib.contextmanager
    def far_only(self):
        """Shapes made inside are drawn in the far version alone, in place of details."""
        with self._block("far_only"):
            yield self

    @contextlib.contextmanager
    def _block(self, mode):
        if self._mode is not None:
            raise ValueError("%s: a %s() block inside a %s() block" % (self.name, mode, self._mode))
        self._mode = mode
        try:
            yield
        finally:
            self._mode = None

    # --- geometry, in model coordinates -------------------------------------------------------

    def _paint(self, name):
        if name not in self.paints:
            self.paints.append(name)
        return self.paints.index(name)

    def _local(self, p):
        return to_blender(self.rot.transposed() @ (Vector(p) - self.pivot))

    def world(self):
        """The node's pose in the model, game coordinates, as a 4x4 matrix."""
        return Matrix.Translation(self.pivot) @ self.rot.to_4x4()

    def _face(self, verts, paint, smooth=False):
        f = self.bm.faces.new(verts)
        f.material_index = self._paint(paint)
        f.smooth = smooth
        return f

    # The corners of a box (numbered as in box()) round each face, outward in game space.
    _FACES = {"-z": (0, 3, 2, 1), "+z": (4, 5, 6, 7), "-y": (0, 1, 5, 4), "+y": (3, 7, 6, 2),
              "-x": (0, 4, 7, 3), "+x": (1, 2, 6, 5)}

    @_shape
    def box(self, center, size, paint, bevel=0.0, rot=(0.0, 0.0, 0.0), taper=(1.0, 1.0), open=()):
        """An axis-aligned box (optionally turned by Euler degrees `rot`, applied z, x, y like the
        game), its top face scaled by `taper` (x, z) for cab roofs and hoppers. `open` lists the
        faces to leave out ("-y" for one standing on the ground, "+y" under a slab), named in the
        box's own frame before `rot`."""
        cx, cy, cz = center
        hx, hy, hz = (s / 2.0 for s in size)
        corners = []
        for (sx, sy, sz) in [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1),
                             (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]:
            tx, tz = (taper if sy > 0 else (1.0, 1.0))
            corners.append(Vector((sx * hx * tx, sy * hy, sz * hz * tz)))
        m = _euler(rot)
        corners = [m @ c + Vector((cx, cy, cz)) for c in corners]
        vs = [self.bm.verts.new(self._local(c)) for c in corners]
        # Faces listed with outward winding in game space; Blender's frame is mirrored, so reverse.
        unknown = set(open) - set(self._FACES)
        if unknown or (open and bevel > 0.0):
            raise ValueError("%s: open=%r (faces are %s, and a bevelled box has none open)"
                             % (self.name, open, ", ".join(self._FACES)))
        made = [self._face([vs[i] for i in reversed(q)], paint) for face, q in self._FACES.items() if face not in open]
        if open:
            self._panels.extend(made)  # no inside left to orient them by
        if bevel > 0.0:
            edges = list({e for f in made for e in f.edges})
            bmesh.ops.bevel(self.bm, geom=edges, offset=bevel, segments=1, affect="EDGES", profile=0.5)
        return made

    @_shape
    def panel(self, center, size, paint, face):
        """One face of a box, facing `face` ("+z", "-x", "+y", ...): two triangles for a window,
        a sill or a soot mark laid on a wall, where a whole box would hide five of its six faces."""
        cx, cy, cz = center
        hx, hy, hz = (s / 2.0 for s in size)
        q = self._FACES[face]
        corners = [Vector((cx + sx * hx, cy + sy * hy, cz + sz * hz))
                   for (sx, sy, sz) in [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1),
                                        (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]]
        vs = [self.bm.verts.new(self._local(corners[i])) for i in q]
        f = self._face(list(reversed(vs)), paint)
        self._panels.append(f)
        return f

    @_shape
    def cylinder(self, center, radius, length, axis, paint, segments=16, cap_paint=None, radius2=None,
                 bevel=0.0, smooth=True, caps=True):
        """A cylinder (a cone when radius2 differs) along axis "x", "y" or "z" of the model. `caps`
        False leaves both ends open, "start" or "end" keeps only that one (the end towards -axis
        or +axis), for an end buried in the ground or in another shape."""
        c = Vector(center)
        r2 = radius if radius2 is None else radius2
        a, u, v = _axes(axis)
        if not isinstance(axis, str):
            a = Vector(axis).normalized()
            u = a.orthogonal().normalized()
            v = a.cross(u)
        ring0, ring1 = [], []
        for i in range(segments):
            t = 2.0 * math.pi * i / segments
            d = u * math.cos(t) + v * math.sin(t)
            ring0.append(self.bm.verts.new(self._local(c - a * (length / 2.0) + d * radius)))
            ring1.append(self.bm.verts.new(self._local(c + a * (length / 2.0) + d * r2)))
        for i in range(segments):
            j = (i + 1) % segments
            self._face([ring0[i], ring1[i], ring1[j], ring0[j]], paint, smooth)
        if caps not in (True, False, "start", "end") or (caps is not True and bevel > 0.0):
            raise ValueError("%s: caps=%r (True, False, \"start\" or \"end\"; a bevel needs both)" % (self.name, caps))
        cap = cap_paint or paint
        f0 = self._face(list(ring0), cap) if caps in (True, "start") else None
        f1 = self._face(list(reversed(ring1)), cap) if caps in (True, "end") else None
        if bevel > 0.0:
            edges = list(set(f0.edges) | set(f1.edges))
            bmesh.ops.bevel(self.bm, geom=edges, offset=bevel, segments=1, affect="EDGES", profile=0.5)
        return f0, f1

    @_shape
    def prism(self, points, y0, y1, paint, smooth=False):
        """A vertical prism over a convex outline of (x, z) points, from y0 to y1."""
        bottom = [self.bm.verts.new(self._local((x, y0, z))) for x, z in points]
        top = [self.bm.verts.new(self._local((x, y1, z))) for x, z in points]
        n = len(points)
        for i in range(n):
            j = (i + 1) % n
            self._face([bottom[i], bottom[j], top[j], top[i]], paint, smooth)
        self._face(list(top), paint)
        self._face(list(reversed(bottom)), paint)

    @_shape
    def extrude_x(self, outline, x0, x1, paint):
        """A side profile: a convex outline of (z, y) points extruded across x from x0 to x1."""
        left = [self.bm.verts.new(self._local((x0, y, z))) for z, y in outline]
        right = [self.bm.verts.new(self._local((x1, y, z))) for z, y in outline]
        n = len(outline)
        for i in range(n):
            j = (i + 1) % n
            self._face([left[i], right[i], right[j], left[j]], paint)
        self._face(list(reversed(left)), paint)
        self._face(list(right), paint)

    def at(self, p):
        """A point given in the node's own frame, in model coordinates."""
        return self.pivot + self.rot @ Vector(p)

    @_shape
    def lathe(self, profile, paint, segments=20, origin=(0.0, 0.0, 0.0), axis=None, caps=True):
        """A surface of revolution about the node's own z (or `axis`) through `origin` (node frame):
        `profile` lists (z, radius) from one end to the other. `paint` is a name or a function
        (ring, segment) -> name, for stripes that show a turning drum."""
        o = Vector(origin)
        rings = []
        for z, r in profile:
            ring = []
            for i in range(segments):
                t = 2.0 * math.pi * i / segments
                ring.append(self.bm.verts.new(self._local(self.at(o + Vector((r * math.cos(t), r * math.sin(t), z))))))
            rings.append(ring)
        pick = paint if callable(paint) else (lambda ring, seg: paint)
        for k in range(len(rings) - 1):
            for i in range(segments):
                j = (i + 1) % segments
                self._face([rings[k][i], rings[k][j], rings[k + 1][j], rings[k + 1][i]], pick(k, i), True)
        if caps:
            self._face(list(rings[0]), pick(0, 0))
            self._face(list(reversed(rings[-1])), pick(len(rings) - 2, 0))

    @_shape
    def loft(self, sections, paint, close_ends=True, smooth=False):
        """A skin through cross-sections: each is (z, [(x, y), ...]) with the same number of points,
        listed round the outline. `paint` is a name or a function (section, edge) -> name."""
        rings = [[self.bm.verts.new(self._local((x, y, z))) for x, y in pts] for z, pts in sections]
        pick = paint if callable(paint) else (lambda k, i: paint)
        n = len(rings[0])
        for k in range(len(rings) - 1):
            for i in range(n):
                j = (i + 1) % n
                a, b, c, d = rings[k][i], rings[k][j], rings[k + 1][j], rings[k + 1][i]
                if len({a.co.to_tuple(5), b.co.to_tuple(5), c.co.to_tuple(5), d.co.to_tuple(5)}) < 3:
                    continue
                if c.co == d.co or a.co == b.co:
                    tri = [a, b, c] if c.co == d.co else [a, c, d]
                    self._face(tri, pick(k, i), smooth)
                else:
                    self._face([a, b, c, d], pick(k, i), smooth)
        if close_ends:
            for ring, rev, k in ((rings[0], True, 0), (rings[-1], False, len(rings) - 2)):
                uniq = []
                for v in ring:
                    if not any((v.co - u.co).length < 1e-6 for u in uniq):
                        uniq.append(v)
                if len(uniq) >= 3:
                    self._face(list(reversed(uniq)) if rev else uniq, pick(k, 0))

    @_shape
    def wheel(self, center, radius, width, side, segments=18):
        """A tyre with its rim and hub towards the outside (`side` -1 on the left, +1 on the right)."""
        c = Vector(center)
        self.cylinder(c, radius, width, "x", "tyre", segments=segments, bevel=radius * 0.1)
        self.cylinder(c + Vector((side * (width * 0.5 + 0.004), 0, 0)), radius * 0.62, 0.02, "x", "rim", segments=segments)
        self.cylinder(c + Vector((side * (width * 0.5 + 0.03), 0, 0)), radius * 0.22, 0.06, "x", "dark_steel", segments=8)
        # Lugs on the tread, so a turning wheel reads as turning.
        for i in range(8):
            t = 2.0 * math.pi * i / 8
            p = c + Vector((0, math.sin(t), math.cos(t))) * (radius * 0.99)
            self.box(p, (width * 0.9, radius * 0.12, radius * 0.12), "black", rot=(90.0 - math.degrees(t), 0, 0))

    @_shape
    def sphere(self, center, radius, paint, segments=10, rings=6, scale=(1.0, 1.0, 1.0), floor=None):
        """A sphere (an ellipsoid with `scale`) of `rings` bands; with `floor`, the faces wholly
        below that height in the model are left out (a heap half sunk in the ground)."""
        c = Vector(center)
        heights = {}

        def vert(p):
            v = self.bm.verts.new(self._local(c + p))
            heights[v] = c.y + p.y
            return v

        rows = []
        for r in range(1, rings):
            phi = math.pi * r / rings
            row = []
            for s in range(segments):
                t = 2.0 * math.pi * s / segments
                row.append(vert(Vector((math.sin(phi) * math.cos(t) * scale[0], math.cos(phi) * scale[1],
                                        math.sin(phi) * math.sin(t) * scale[2])) * radius))
            rows.append(row)
        top = vert(Vector((0, radius * scale[1], 0)))
        bottom = vert(Vector((0, -radius * scale[1], 0)))

        def face(verts):
            if floor is None or any(heights[v] >= floor for v in verts):
                self._face(verts, paint, True)

        for s in range(segments):
            t = (s + 1) % segments
            face([top, rows[0][t], rows[0][s]])
            face([bottom, rows[-1][s], rows[-1][t]])
        for r in range(len(rows) - 1):
            for s in range(segments):
                t = (s + 1) % segments
                face([rows[r][s], rows[r][t], rows[r + 1][t], rows[r + 1][s]])
        if floor is not None:
            for v in heights:
                if not v.link_faces:
                    self.bm.verts.remove(v)

    # --- into Blender --------------------------------------------------------------------------

    def build(self):
        if self.empty:
            obj = bpy.data.objects.new(self.name, None)
        else:
            if self._lod and not self._far_bm.faces:
                raise ValueError("%s: every shape is a detail, so its far version would be empty" % self.name)
            obj = bpy.data.objects.new(self.name, self._mesh(self._near_bm, self.name))
            if self._lod:
                self.far_object = bpy.data.objects.new(self.name + "_far", self._mesh(self._far_bm, self.name + "_far"))
            else:
                self._far_bm.free()
        local = self.world() if self.parent is None else self.parent.world().inverted() @ self.world()
        for o in (obj, self.far_object):
            if o is None:
                continue
            bpy.context.scene.collection.objects.link(o)
            if self.parent is not None:
                o.parent = self.parent.object
                o.matrix_parent_inverse = Matrix.Identity(4)
            o.matrix_basis = _C4 @ local @ _C4.inverted()
        self.object = obj
        return obj

    def _mesh(self, bm, name):
        mesh = bpy.data.meshes.new(name)
        bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
        # A lone panel has no inside for the recalculation to find: keep the side it was given.
        panels = set(f for f in self._panels if f.is_valid)
        bmesh.ops.recalc_face_normals(bm, faces=[f for f in bm.faces if f not in panels])
        used = sorted({f.material_index for f in bm.faces})
        slot = {index: k for k, index in enumerate(used)}
        for f in bm.faces:
            f.material_index = slot[f.material_index]
        bm.to_mesh(mesh)
        bm.free()
        for index in used:
            mesh.materials.append(material(self.paints[index]))
        mesh.use_auto_smooth = True
        mesh.auto_smooth_angle = math.radians(35.0)
        return mesh


# Game coordinates to Blender's, as a matrix (a mirror: det -1, so it maps rotations to rotations).
_C4 = Matrix(((-1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


def _euler(rot):
    rx, ry, rz = (math.radians(a) for a in rot)
    # The game's order: z first, then x, then y (R = Ry * Rx * Rz).
    return Matrix.Rotation(ry, 3, "Y") @ Matrix.Rotation(rx, 3, "X") @ Matrix.Rotation(rz, 3, "Z")


def _axes(axis):
    if axis == "x":
        return Vector((1, 0, 0)), Vector((0, 1, 0)), Vector((0, 0, 1))
    if axis == "y":
        return Vector((0, 1, 0)), Vector((0, 0, 1)), Vector((1, 0, 0))
    return Vector((0, 0, 1)), Vector((1, 0, 0)), Vector((0, 1, 0))


def output_path():
    argv = sys.argv
    if "--" not in argv or argv.index("--") + 1 >= len(argv):
        raise SystemExit("usage: blender -b --factory-startup --python SCRIPT -- OUT.glb")
    return argv[argv.index("--") + 1]


def export(path=None):
    """Builds every part (parents first) and writes the model as a .glb."""
    for p in _parts:
        p.build()
    tris, far_tris = 0, 0
    for p in _parts:
        if p.object.type == "MESH":
            tris += _triangles(p.object)
            far_tris += _triangles(p.far_object or p.object)
    out = path or output_path()
    bpy.ops.export_scene.gltf(filepath=out, export_format="GLB", export_apply=True, export_yup=True,
                              export_texcoords=True, export_normals=True, export_colors=False,
                              export_materials="EXPORT", export_cameras=False, export_lights=False,
                              export_extras=False, export_animations=False)
    far = " (%d far)" % far_tris if any(p.far_object for p in _parts) else ""
    print("rcmodel: wrote %s (%d parts, %d triangles%s)" % (out, len(_parts), tris, far))


def _triangles(obj):
    obj.data.calc_loop_triangles()
    return len(obj.data.loop_triangles)
