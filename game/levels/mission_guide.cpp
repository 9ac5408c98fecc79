/*
 * Picks the current step afresh on each update instead of advancing a counter, so an earlier step
 * that starts waiting again takes the arrow back. When the choice changes to a waiting step,
 * aimAt() turns the arrow and sends the step's text to the level setup.
 */
#include "game/levels/mission_guide.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/cameras/lookat_targ.h"
#include "game/levels/levels_mechanism.h"

namespace game {

bool MissionGuide::waiting(const GuideStep& step) const {
  // A step without a target counts as done and is passed over; a target without a box collider is
  // judged by its active state and marker.
  if (!step.target || !step.target->activeInHierarchy()) return false;
  if (const auto* trigger = step.target->getComponent<engine::BoxCollider>(); trigger && !trigger->enabled()) {
    return false;
  }
  if (step.marker && !step.marker->activeInHierarchy()) return false;
  return true;
}

void MissionGuide::update() {
  int next = -1;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (waiting(steps[i])) {
      next = static_cast<int>(i);
      break;
    }
  }
  // Without this the line would be typed again on every update. When step 0 is done, next becomes
  // 1, differs from 0 and aims once; the following update returns here.
  if (evaluated_ && next == current_) return;
  evaluated_ = true;
  current_ = next;
  if (next >= 0) aimAt(steps[static_cast<std::size_t>(next)]);
}

void MissionGuide::aimAt(const GuideStep& step) {
  engine::GameObject* pointer = arrow.get();
  LevelsMechanism* setup = LevelsMechanism::Instance();
  if (!pointer && setup) pointer = setup->Pointer.get();
  if (auto* look = pointer ? pointer->getComponent<LookatTarg>() : nullptr) {
    // update() passes only steps that waiting() accepted, so target is set.
    look->Target.reset(&step.target->transform());
  } else {
    engine::Log::error("MissionGuide: no guide arrow with a LookatTarg for " + gameObject().name());
  }
  if (step.text.empty()) return;
  if (setup) {
    setup->printInst(step.text, hold);
  } else {
    engine::Log::error("MissionGuide: no level setup to type \"" + step.text + "\"");
  }
}

void MissionGuide::registerType(engine::TypeRegistry& registry) {
  registry.addRecord<GuideStep>("GuideStep")
      .field("target", &GuideStep::target)
      .field("marker", &GuideStep::marker)
      .field("text", &GuideStep::text);
  registry.add<MissionGuide>("MissionGuide")
      .field("steps", &MissionGuide::steps)
      .field("arrow", &MissionGuide::arrow)
      .field("hold", &MissionGuide::hold);
}

}  // namespace game
