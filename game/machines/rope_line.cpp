/*
 * Lays a pool of pieces along the rope's particles in lateUpdate(), with upTo() supplying each
 * piece's rotation. Pieces are reused from frame to frame and surplus ones are only hidden, so the
 * pool never shrinks.
 */
#include "game/machines/rope_line.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
/// The rotation that turns the y axis onto dir (a unit vector).
engine::Quat upTo(const engine::Vec3& dir) {
  const float d = glm::dot(engine::kUp, dir);
  // Near straight up or down the cross product below vanishes and cannot be normalized, so these
  // cases get fixed rotations.
  if (d > 0.99999f) return engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (d < -0.99999f) return glm::angleAxis(glm::pi<float>(), engine::kRight);
  return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(engine::kUp, dir)));
}
}  // namespace

void RopeLine::lateUpdate() {
  const engine::Rope* r = rope.get();
  engine::GameObject* look = piece.get();
  if (!r || !look) return;
  const std::vector<engine::Vec3>& points = r->particles();
  // Five particles need four pieces. Testing for fewer than two first keeps the unsigned
  // subtraction from wrapping.
  const std::size_t needed = points.size() < 2 ? 0 : points.size() - 1;
  const engine::Vec3 scale = transform().lossyScale();
  for (std::size_t i = 0; i < std::max(needed, pieces_.size()); ++i) {
    if (i >= pieces_.size()) pieces_.emplace_back(&world().instantiate(*look, &transform()));
    engine::GameObject* p = pieces_[i].get();
    if (!p) continue;
    if (i >= needed) {
      p->setActive(false);
      continue;
    }
    const engine::Vec3 span = points[i + 1] - points[i];
    const float length = glm::length(span);
    p->setActive(length > 1.0e-5f);
    // Coinciding particles give no direction, and dividing by their distance would spoil the
    // rotation.
    if (length <= 1.0e-5f) continue;
    p->transform().setPositionAndRotation((points[i] + points[i + 1]) * 0.5f, upTo(span / length));
    // Dividing by this object's world scale cancels it: a 0.5 span under a y scale of 2 gets local
    // scale 0.25.
    p->transform().setLocalScale(engine::Vec3(width / scale.x, length / scale.y, width / scale.z));
  }
}

void RopeLine::registerType(engine::TypeRegistry& registry) {
  registry.add<RopeLine>("RopeLine")
      .field("rope", &RopeLine::rope)
      .field("piece", &RopeLine::piece)
      .field("width", &RopeLine::width);
}

}  // namespace game
