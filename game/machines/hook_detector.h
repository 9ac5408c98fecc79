#pragma once
// Sits on a liftable load. The first time a collider of an object tagged "Hook" begins a trigger
// contact with the load, the load hangs on the hook: it becomes a child of the hook's object,
// keeping its world pose, and its first child (the load's marker) is switched off. There is no
// release here; the placement triggers take the load off by re-parenting it. A load that should
// follow the hook has a kinematic body or none; a dynamic body keeps falling on its own.
//
// Contacts of the load's children reach it too (they are part of its body). A load whose own
// collider is off is one a chain has not armed yet: the hook passes it by, even where a child's
// trigger (a rod bundle's Detector) meets the hook.

#include "engine/core/component.h"

namespace engine {
class Collider;
class TypeRegistry;
}  // namespace engine

namespace game {

class HookDetector final : public engine::Behaviour {
 public:
  bool picked() const { return Picked; }

  void start() override { Picked = false; }
  void onTriggerEnter(engine::Collider& other) override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  bool armed() const;
  bool Picked = false;
};

}  // namespace game
