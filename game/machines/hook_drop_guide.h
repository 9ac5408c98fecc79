#pragma once
// A crane aid: shows where a load on the hook would land. Every frame a ray goes straight down
// from the hook, passing through the hook itself, whatever hangs on it and every trigger; the
// `marker` (a flat disc) is laid on the first surface it meets and the `line` (a unit cylinder
// along y) is stretched from the hook down to it. Both are hidden when nothing is below within
// `maxDistance`. It only reads the world; the crane's laws do not see it.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {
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

  /// Distance from the hook down to the surface below, or a negative value when there is none.
  float dropDistance() const { return distance_; }

  void lateUpdate() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Transform& hookTransform() { return hook ? *hook : transform(); }
  float distance_ = -1.0f;
};

}  // namespace game
