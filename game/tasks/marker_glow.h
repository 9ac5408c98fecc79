#pragma once
// MarkerGlow: the glow of a task marker (a light column, an outline, a floating arrow) that is
// shown exactly while the marker it belongs to is: while `follows` (a renderer or a trigger
// collider) is switched on and its object active. Left empty, it follows the renderer of its
// parent object, or else the parent's box collider. So a slot or checkpoint that switches its
// own marker or trigger off when it is used loses its glow with it. The glow's renderers (on its
// object and below) are what it switches; the object itself stays active.
//
// With `whenUsed` it is the other way round: the mark of a step done (the green of a filled slot,
// the lamps of a passed gate), shown once what it follows has been switched off while its object
// stays active.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MarkerGlow final : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::Behaviour> follows;
  /// Seconds for one slow pulse of the glow's height (0: steady).
  float pulseSeconds = 1.6f;
  /// How far the height swells at the top of a pulse (0.1 is 10 %).
  float pulseAmount = 0.08f;
  /// Shown once the followed marker or trigger is off, instead of while it is on.
  bool whenUsed = false;

  void start() override;
  void lateUpdate() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  void show(bool on);

  engine::Vec3 baseScale_{1.0f};
  double phase_ = 0.0;
  bool shown_ = true;
};

}  // namespace game
