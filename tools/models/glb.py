"""Reads and writes the .glb files our model scripts export: the JSON chunk, the binary chunk,
and the triangle count of each mesh node. Plain Python, no Blender."""
import json
import struct

_MAGIC, _JSON, _BIN = 0x46546C67, 0x4E4F534A, 0x004E4942


def read(path):
    """(gltf JSON as a dict, binary chunk bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != _MAGIC or version != 2 or length > len(data):
        raise ValueError("%s: not a glTF 2 binary" % path)
    doc, blob, at = None, b"", 12
    while at + 8 <= length:
        size, kind = struct.unpack_from("<II", data, at)
        chunk = data[at + 8:at + 8 + size]
        if kind == _JSON:
            doc = json.loads(chunk.decode("utf-8"))
        elif kind == _BIN:
            blob = bytes(chunk)
        at += 8 + size
    if doc is None:
        raise ValueError("%s: no JSON chunk" % path)
    return doc, blob


def write(path, doc, blob):
    text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    text += b" " * (-len(text) % 4)
    blob = blob + b"\0" * (-len(blob) % 4)
    chunks = struct.pack("<II", len(text), _JSON) + text
    if blob:
        chunks += struct.pack("<II", len(blob), _BIN) + blob
    with open(path, "wb") as f:
        f.write(struct.pack("<III", _MAGIC, 2, 12 + len(chunks)) + chunks)


def mesh_triangles(doc, mesh_index):
    tris = 0
    for prim in doc["meshes"][mesh_index]["primitives"]:
        if prim.get("mode", 4) != 4:
            continue
        if "indices" in prim:
            tris += doc["accessors"][prim["indices"]]["count"] // 3
        else:
            tris += doc["accessors"][prim["attributes"]["POSITION"]]["count"] // 3
    return tris


def mesh_materials(doc, mesh_index):
    names = set()
    for prim in doc["meshes"][mesh_index]["primitives"]:
        if "material" in prim:
            names.add(doc["materials"][prim["material"]].get("name", "#%d" % prim["material"]))
    return names


def parents(doc):
    """Node index -> parent node index (None for a root)."""
    up = {i: None for i in range(len(doc.get("nodes", [])))}
    for i, node in enumerate(doc.get("nodes", [])):
        for c in node.get("children", []):
            up[c] = i
    return up
