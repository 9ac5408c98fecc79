#pragma once
// RoadPatchDetector: a trigger (on the paver) that removes every road patch (tag "Patch") it
// touches by deactivating it. Nothing is counted.

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class RoadPatchDetector final : public engine::Behaviour {
 public:
  void onTriggerEnter(engine::Collider& other) override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
