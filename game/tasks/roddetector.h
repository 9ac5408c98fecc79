#pragma once
// Roddetector: on a child of a rod bundle the crane carries. When the bundle is lowered onto a
// target area (tag "Grid"), the detector's trigger goes off, the target marker and the carried
// bundle (the detector's parent) disappear, and the placed rod set (`ResRods`) is shown, which
// then drops its rods in (RodPlacingMech).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tasks/scene_pieces.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Roddetector final : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::GameObject> ResRods;

  void onTriggerEnter(engine::Collider& other) override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  ScenePieces pieces_{"Roddetector"};
};

}  // namespace game
