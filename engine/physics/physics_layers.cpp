// The named layers and their collision matrix, and raycast hit accessors.

#include "engine/physics/physics_system.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

#include <cassert>

namespace engine {

// --- layers -----------------------------------------------------------------------------

PhysicsLayers::PhysicsLayers() {
  names_[0] = "Default";
  matrix_.fill(0xFFFFFFFFu);
}

const std::string& PhysicsLayers::name(int layer) const {
  static const std::string kNone;
  return layer >= 0 && layer < kCount ? names_[static_cast<std::size_t>(layer)] : kNone;
}

void PhysicsLayers::setName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    Log::error("Physics layer " + std::to_string(layer) + " does not exist (0 to 31)");
    return;
  }
  names_[static_cast<std::size_t>(layer)] = std::move(name);
}

int PhysicsLayers::layerOf(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

LayerMask PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
  LayerMask m{0u};
  for (std::string_view n : names) {
    const int l = layerOf(n);
    if (l < 0) {
      Log::error("Physics layer '" + std::string(n) + "' is not defined");
      continue;
    }
    m.bits |= 1u << l;
  }
  return m;
}

bool PhysicsLayers::collides(int a, int b) const {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
  return (matrix_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsLayers::setCollides(int a, int b, bool collide) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
  auto set = [&](int x, int y) {
    auto& row = matrix_[static_cast<std::size_t>(x)];
    row = collide ? (row | (1u << y)) : (row & ~(1u << y));
  };
  set(a, b);
  set(b, a);
  ++revision_;
}

LayerMask PhysicsLayers::collisionMask(int layer) const {
  if (layer < 0 || layer >= kCount) return LayerMask{0u};
  return LayerMask{matrix_[static_cast<std::size_t>(layer)]};
}

// --- hits ---------------------------------------------------------------------------------

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject& RaycastHit::gameObject() const {
  assert(collider);
  return collider->gameObject();
}

}  // namespace engine
