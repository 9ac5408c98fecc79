#pragma once
// ParticleCollision: on the emitter of the material a machine pours. Each road patch (tag
// "Patch") a particle hits is filled: its surface hidden, its box collider off (it cannot be hit
// again), its fill heap (first child) shown and squashed to a quarter of its height over 0.5 s.
// When the ninth heap has settled the level is complete; later fills count but complete nothing.
// The emitter must send collision messages to its own object.

#include "engine/core/component.h"
#include "game/tasks/scene_pieces.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace game {

class ParticleCollision final : public engine::Behaviour {
 public:
  static constexpr std::int32_t kFillsToComplete = 9;
  static constexpr float kHeapHeight = 0.25f;
  static constexpr float kSettleSeconds = 0.5f;

  void start() override;
  void onParticleCollision(engine::GameObject& other) override;

  /// Heaps that have settled since the scene started.
  std::int32_t fills() const { return count; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void heapSettled();

  std::int32_t count = 0;
  ScenePieces pieces_{"ParticleCollision"};
};

}  // namespace game
