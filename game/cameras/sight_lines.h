#pragma once
// Sight-line queries the cameras share: rays that see only the fixed scenery (colliders without
// a rigid body; the machines, their loads and the hook move through the view), a segment tested
// against a drawn part's box, and the box a machine's drawn parts fill.

#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh.h"

#include <functional>
#include <optional>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The nearest collider of the fixed scenery on the ray within length.
std::optional<engine::RaycastHit> firstSolidHit(const engine::PhysicsSystem& physics, const engine::Vec3& from,
                                                const engine::Vec3& dir, float length, engine::LayerMask mask = {});
/// The same, for a ray among others in one neighbourhood of the world.
std::optional<engine::RaycastHit> firstSolidHit(const engine::RayNeighbourhood& near, const engine::Vec3& from,
                                                const engine::Vec3& dir, float length, engine::LayerMask mask = {});

/// Each collider of the fixed scenery the ray crosses within length, nearest first (at most a
/// dozen: enough for a street of buildings).
void forEachSolidHit(const engine::PhysicsSystem& physics, const engine::Vec3& from, const engine::Vec3& dir,
                     float length, engine::LayerMask mask, const std::function<void(const engine::RaycastHit&)>& seen);

/// Whether the segment a-b (world) passes through a box given in the transform's own space.
bool segmentCrossesBox(const engine::Transform& frame, const engine::Bounds& box, const engine::Vec3& a,
                       const engine::Vec3& b);

/// The world box around every drawn part of the object and its children (a box around its
/// origin when it draws nothing).
engine::Bounds worldBounds(const engine::GameObject& object);

}  // namespace game
