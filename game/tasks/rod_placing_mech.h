#pragma once
// RodPlacingMech: a placed set of reinforcement rods. From its start it drops its rods in one
// after another: rod i is shown and its local Y eases to 0 over 0.2 s, and only when that drop
// has ended does rod i + 1 follow. After the last drop (at once for an empty set) the set
// finishes, exactly once: it shows the follow-up rod set (`HorizontalRods`), or else arms the
// next bundle (`NextDetector`) with its target area (`NextGrid`: marker shown, trigger on), or
// else completes the level. The set runs once; showing it again does nothing.
//
// Its log lines: "i equals <i>" at each step, the rod's name as it drops, "Baat theak" when a
// drop ends, and "HorizontalRods" when the follow-up set is shown.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tasks/scene_pieces.h"

#include <cstdint>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

class RodPlacingMech final : public engine::Behaviour {
 public:
  static constexpr float kDropSeconds = 0.2f;

  // Scene data.
  std::vector<engine::Ref<engine::GameObject>> rods;  ///< every element required
  engine::Ref<engine::GameObject> NextDetector;
  engine::Ref<engine::GameObject> NextGrid;  ///< required where NextDetector is set
  engine::Ref<engine::GameObject> HorizontalRods;

  void start() override;
  void RodPlace();

  /// Index of the rod being placed (the number of rods once the set has finished).
  std::int32_t placing() const { return i; }
  /// All rods are down (the finishing step has run).
  bool finished() const { return finished_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void dropEnded();
  void finish();

  std::int32_t i = 0;
  bool finished_ = false;
  ScenePieces pieces_{"RodPlacingMech"};
};

}  // namespace game
