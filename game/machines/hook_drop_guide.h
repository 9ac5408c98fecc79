#pragma once
// A crane aid: shows where a load on the hook would land. Every frame a ray goes straight down
// from the hook, passing through the hook itself, whatever hangs on it and every trigger; the
// `marker` (a flat disc) is laid on the first surface it meets and the `line` (a unit cylinder
// along y) is stretched from the hook down to it. Both are hidden when nothing is below within
// `maxDistance`. It only reads the world; the crane's laws do not see it.
//
// Given a `target` (the load to take or the slot it goes into; the crane camera hands it the one
// the guide arrow shows), the disc turns green while it lies within `reach` of the target, and
// toTarget() says which way, and how far, the hook still has to go.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include "engine/core/math.h"

#include <memory>

namespace engine {
class Material;
class TypeRegistry;
}

namespace game {

class HookDropGuide final : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> hook;    ///< empty: this object
  engine::Ref<engine::Transform> marker;  ///< laid on the surface below; may be empty
  engine::Ref<engine::Transform> line;    ///< from the hook to the surface; may be empty
  float maxDistance = 80.0f;
  float lineWidth = 0.03f;
  /// What the hook is to be brought over; may be empty.
  engine::Ref<engine::Transform> target;
  /// Metres across the ground within which the disc counts as over the target.
  float reach = 1.2f;
  /// The disc's colour over the target.
  engine::Color overColor{0.22f, 0.82f, 0.36f, 0.85f};

  /// Whether the disc lies over the target now.
  bool overTarget() const { return over_; }
  /// From the disc to the target along the ground (y 0); zero without a target or surface.
  engine::Vec3 toTarget() const { return toTarget_; }
  bool hasTarget() const { return hasTarget_; }

  /// Distance from the hook down to the surface below, or a negative value when there is none.
  float dropDistance() const { return distance_; }

  void lateUpdate() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Transform& hookTransform() { return hook ? *hook : transform(); }
  void paint(bool over);
  float distance_ = -1.0f;
  bool over_ = false;
  bool hasTarget_ = false;
  engine::Vec3 toTarget_{0.0f};
  std::shared_ptr<engine::Material> own_;
  std::shared_ptr<engine::Material> green_;
};

}  // namespace game
