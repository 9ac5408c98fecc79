#pragma once
// RoadCreatorDetector: one checkpoint in a chain along the road the paving machine lays. When
// the machine's collider tagged "Player" (three levels below its root) reaches it, the
// checkpoint uses itself up (trigger off) and the screen fades (held 2 s). Three seconds later
// the next checkpoint (`NextDetector`) appears and the machine is moved to the start of the next
// stretch (`NewPos`, position then rotation), keeping its controls; the last checkpoint, with
// no `NextDetector`, completes the level instead and leaves the machine where it is.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tasks/scene_pieces.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace game {

class RoadCreatorDetector final : public engine::Behaviour {
 public:
  static constexpr double kNextTaskDelay = 3.0;
  static constexpr float kFadeHold = 2.0f;

  // Scene data.
  engine::Ref<engine::GameObject> NextDetector;  ///< empty on the last checkpoint
  engine::Ref<engine::Transform> NewPos;         ///< required where NextDetector is set

  void onTriggerEnter(engine::Collider& other) override;
  void NextTask();

  /// The root of the machine that arrived, or nullptr.
  engine::GameObject* vehicle() const { return Vehicle.get(); }

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Ref<engine::GameObject> Vehicle;
  ScenePieces pieces_{"RoadCreatorDetector"};
};

}  // namespace game
