/*
 * Swaps the carried bundle for the placed rod set on touching a target, with its own trigger
 * switched off first so that one bundle is placed once.
 */
#include "game/tasks/roddetector.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace game {

void Roddetector::onTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Grid")) return;
  engine::BoxCollider* trigger = pieces_.boxCollider(gameObject());
  if (!trigger) return;
  trigger->setEnabled(false);
  other.gameObject().setActive(false);
  if (!ResRods) return;  // required: only a set destroyed at run time is missing
  ResRods->setActive(true);
  // The bundle goes last: this detector is its child and is deactivated along with it.
  engine::GameObject* bundle = pieces_.ancestor(gameObject(), 1);
  if (!bundle) return;
  bundle->setActive(false);
}

void Roddetector::registerType(engine::TypeRegistry& registry) {
  registry.add<Roddetector>("Roddetector").field("ResRods", &Roddetector::ResRods).required();
}

}  // namespace game
