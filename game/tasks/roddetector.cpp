/*
 * Swaps the carried bundle for the placed rods on a trigger hit, using ScenePieces lookups that
 * each log and end the sequence when a piece is missing.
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
  engine::GameObject* rods = pieces_.reference(ResRods, gameObject(), "ResRods");
  if (!rods) return;
  rods->setActive(true);
  // Reached only once the placed rods are shown, so an unset ResRods leaves the carried bundle
  // visible.
  engine::GameObject* bundle = pieces_.ancestor(gameObject(), 1);
  if (!bundle) return;
  bundle->setActive(false);
}

void Roddetector::registerType(engine::TypeRegistry& registry) {
  registry.add<Roddetector>("Roddetector").field("ResRods", &Roddetector::ResRods);
}

}  // namespace game
