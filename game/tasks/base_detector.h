#pragma once
// BaseDetector: the last slot of a pillar chain. A pillar (tag "Base") that enters is taken
// off the hook and glides into the slot over 3 s (ease-out); when it has settled the level is
// complete. Its marker is left as it is. Every other collider is ignored.

#include "engine/core/component.h"
#include "game/tasks/scene_pieces.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class BaseDetector final : public engine::Behaviour {
 public:
  static constexpr float kGlideSeconds = 3.0f;

  void onTriggerEnter(engine::Collider& other) override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  ScenePieces pieces_{"BaseDetector"};
};

}  // namespace game
