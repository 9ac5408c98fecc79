#pragma once
// RollerPatchDetector: on the road roller's rolling trigger. Each road patch (tag "Patch") the
// roller drives onto has its box collider switched off and its fill heap (first child) rolled
// flat over 0.5 s; then the heap is hidden and the road surface shown again. The tenth patch
// rolled flat completes the level. Patches flattening at the same time each count.

#include "engine/core/component.h"
#include "game/tasks/scene_pieces.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace game {

class RollerPatchDetector final : public engine::Behaviour {
 public:
  static constexpr std::int32_t kFlatPatchesToComplete = 10;
  static constexpr float kFlattenSeconds = 0.5f;

  void start() override;
  void onTriggerEnter(engine::Collider& other) override;

  /// Patches rolled flat since the scene started.
  std::int32_t flattened() const { return count; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void patchFlattened(engine::GameObject& patch);

  std::int32_t count = 0;
  ScenePieces pieces_{"RollerPatchDetector"};
};

}  // namespace game
