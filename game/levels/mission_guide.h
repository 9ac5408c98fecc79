#pragma once
// Keeps the guide arrow on the level's next target and says in one typed line what to do there.
// A level lists its targets in mission order; the current step is the first one still waiting
// for the player: its object active in the scene, its trigger (box collider) still switched on,
// and its marker, where the step names one, still shown. Bays, slots, checkpoints and patches
// switch their trigger off when they are done, a load hides its marker when the hook takes it,
// and later targets stay inactive or unarmed until the task before arms them, so the arrow
// moves on by itself as the mission advances. When every step is done the arrow keeps its aim.

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

/// One target of a level's mission.
struct GuideStep {
  engine::Ref<engine::GameObject> target;
  /// Optional: the step waits only while this object is shown (a load's marker).
  engine::Ref<engine::GameObject> marker;
  /// Optional: typed on the instruction line when the step becomes the current one.
  std::string text;
};

class MissionGuide final : public engine::Behaviour {
 public:
  std::vector<GuideStep> steps;
  /// The arrow with the LookatTarg to aim; empty: the level setup's Pointer.
  engine::Ref<engine::GameObject> arrow;
  /// Seconds a typed line stays after its last letter.
  std::int32_t hold = 3;

  void update() override;

  /// Index of the step the arrow shows, -1 when none waits (or before the first update).
  int currentStep() const { return current_; }
  /// Whether step i still waits for the player.
  bool waiting(const GuideStep& step) const;

  static void registerType(engine::TypeRegistry& registry);

 private:
  void aimAt(const GuideStep& step);

  int current_ = -1;
  bool evaluated_ = false;
};

}  // namespace game
