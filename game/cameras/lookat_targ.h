#pragma once
// Turns its object to face a target every frame, keeping world up as up: the guide arrow over
// the machine, aimed by the level setup at the place the player must reach. With no target it
// keeps its rotation; a target assigned later is faced from the next frame on.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace game {

class LookatTarg final : public engine::Behaviour {
 public:
  /// What to face; may be empty.
  engine::Ref<engine::Transform> Target;

  void update() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
