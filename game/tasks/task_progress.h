#pragma once
// How far one task object has got, read from its own task component:
//   - a counter (ParticleCollision: heaps settled of 9; RollerPatchDetector: patches flat of 10)
//     gives its count and the number that completes the level;
//   - a one-shot checkpoint (Parking, RoadCreatorDetector, PillarDetector, BaseDetector,
//     Roddetector) is 0 of 1 until it has used itself up, which each does by switching its own
//     trigger off;
//   - a rod set (RodPlacingMech) is 1 of 1 once its rods are all down.
// An object without one of these components has no count.

#include "engine/core/game_object.h"
#include "game/flow/vibration.h"

#include <cstdint>
#include <optional>

namespace game {

struct TaskCount {
  std::int32_t done = 0;
  std::int32_t goal = 0;
  /// How a step of this task is felt: dropped material or a placement.
  Vibration feel = Vibration::Placement;
};

std::optional<TaskCount> taskCountOf(const engine::GameObject& object);

}  // namespace game
