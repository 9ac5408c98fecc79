#pragma once
// Procedural meshes. Every primitive is centred on the origin and fits the unit cube (side 1),
// except the capsule (radius 0.5, height 2, like a standing person) and the plane (side 1, in
// XZ, facing +Y). Scale them with the object's transform. Y is up, +Z forward.

#include "engine/render/mesh.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

std::shared_ptr<Mesh> makeBox();
std::shared_ptr<Mesh> makePlane(int subdivisions = 1);
/// Upright along Y, radius 0.5, height 1.
std::shared_ptr<Mesh> makeCylinder(int segments = 16);
std::shared_ptr<Mesh> makeSphere(int segments = 16, int rings = 12);
std::shared_ptr<Mesh> makeCapsule(int segments = 16, int rings = 8);
/// Apex at +Y, base radius 0.5.
std::shared_ptr<Mesh> makeCone(int segments = 16);
/// A ramp: full height at -Z, zero height at +Z (a box cut on its diagonal).
std::shared_ptr<Mesh> makeWedge();

/// A flat strip along points (metres, in the object's space) for roads, paths and tracks:
/// width across, an edge of `thickness` down the sides, texture v running along the strip in
/// metres / uvLength. Fewer than two distinct points give an empty mesh.
std::shared_ptr<Mesh> makeStrip(const std::vector<Vec3>& points, float width, float thickness = 0.05f,
                                float uvLength = 4.0f);
/// A heap: an irregular flat disc of the given radius with a slight rim (a pile, a patch, a
/// puddle), the same shape for the same seed.
std::shared_ptr<Mesh> makeHeap(float radius = 0.5f, int segments = 20, std::uint32_t seed = 1, float roughness = 0.25f);

/// A built-in mesh by scene-data name ("box", "cube", "plane", "cylinder", "sphere",
/// "capsule", "cone", "wedge", "quad", "heap"; "patch" is the same heap), shared; nullptr for an unknown name.
std::shared_ptr<Mesh> builtinMesh(std::string_view name);

}  // namespace engine
