#pragma once
// Turns its object to face a target every frame, keeping world up as up: the guide arrow over
// the machine, aimed by the level setup at the place the player must reach. With no target it
// keeps its rotation; a target assigned later is faced from the next frame on.
//
// A guide arrow seen from a chase camera may lean instead: it turns level towards the target,
// then tips up when the way is straight ahead of the camera and down when it lies behind, by
// up to `lean` degrees. Aimed exactly, an arrow high over its machine points at the machine
// (a target close below) or at the camera (one behind), and the player sees a dot, not a way.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace game {

class LookatTarg final : public engine::Behaviour {
 public:
  /// What to face; may be empty.
  engine::Ref<engine::Transform> Target;
  /// 0 (the default): face the target exactly. Above 0: turn level and lean by up to this many
  /// degrees as seen from the camera that draws the scene.
  float lean = 0.0f;

  void update() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  const engine::Transform* viewer();
  engine::Ref<engine::Camera> camera_;
};

}  // namespace game
