/*
 * Drops the rods as a loop spread over time: RodPlace starts one tween, its completion calls
 * dropEnded, and that advances i and calls RodPlace again. The index i is the loop's only counter,
 * and finish runs when it reaches the number of rods.
 */
#include "game/tasks/rod_placing_mech.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/core/tween.h"

#include <string>

namespace game {

void RodPlacingMech::start() { RodPlace(); }

void RodPlacingMech::RodPlace() {
  engine::Log::info("i equals " + std::to_string(i));
  const auto count = static_cast<std::int32_t>(rods.size());
  // With three rods, i runs through 0, 1 and 2, and finish is called at 3; an empty set finishes
  // at once because 0 >= 0.
  if (i >= count) {
    finish();
    return;
  }
  engine::GameObject* rod = rods[static_cast<std::size_t>(i)].get();
  if (!rod) return;  // required: only a rod destroyed during play is gone
  engine::Log::info(rod->name());
  rod->setActive(true);
  // The callback holds a reference it can test, so a drop that ends after this component is
  // destroyed does nothing.
  engine::Ref<RodPlacingMech> self(this);
  engine::tweens::moveLocalY(world(), rod->transform(), 0.0f, kDropSeconds).onComplete([self] {
    if (self) self->dropEnded();
  });
}

void RodPlacingMech::dropEnded() {
  // Keeps i from passing the number of rods if a further drop ends after the last one was counted.
  if (i >= static_cast<std::int32_t>(rods.size())) return;
  engine::Log::info("Baat theak");
  ++i;
  RodPlace();
}

void RodPlacingMech::finish() {
  // RodPlace is public (a scene may bind it); the chain goes on from one finish only.
  if (finished_) return;
  // Set before the follow-up pieces are looked up, so a missing piece ends the chain rather than
  // leaving finish open to a second run.
  finished_ = true;
  if (HorizontalRods) {
    engine::Log::info("HorizontalRods");
    HorizontalRods->setActive(true);
    return;
  }
  if (NextDetector) {
    NextDetector->setActive(true);
    engine::GameObject* grid = NextGrid.get();  // required where NextDetector is set
    if (!grid) return;
    engine::GameObject* marker = pieces_.firstChild(*grid);
    if (!marker) return;
    marker->setActive(true);
    engine::BoxCollider* trigger = pieces_.boxCollider(*grid);
    if (!trigger) return;
    trigger->setEnabled(true);
    return;
  }
  completeLevel("RodPlacingMech");
}

void RodPlacingMech::registerType(engine::TypeRegistry& registry) {
  registry.add<RodPlacingMech>("RodPlacingMech")
      .field("rods", &RodPlacingMech::rods).required()
      .field("NextDetector", &RodPlacingMech::NextDetector)
      .field("NextGrid", &RodPlacingMech::NextGrid).requiredIfSet("NextDetector")
      .field("HorizontalRods", &RodPlacingMech::HorizontalRods)
      .method("RodPlace", &RodPlacingMech::RodPlace);
}

}  // namespace game
