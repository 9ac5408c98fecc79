/*
 * Receives a load by its tag, after closing the slot so that one load uses it once. A pillar is
 * glided in, and arming the next load waits for the glide's callback; a bridge side is swapped at
 * once, with no callback. Both paths stop at the first missing piece.
 */
#include "game/tasks/pillar_detector.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/tasks/slot_glide.h"

namespace game {

void PillarDetector::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& load = other.gameObject();
  if (load.compareTag("Base")) receivePillar(load);
  else if (load.compareTag("Bridgeside")) receiveBridgeSide(load);
}

bool PillarDetector::closeSlot() {
  engine::Renderer* marker = pieces_.renderer(gameObject());
  if (!marker) return false;
  marker->setEnabled(false);
  engine::BoxCollider* trigger = pieces_.boxCollider(gameObject());
  if (!trigger) return false;
  trigger->setEnabled(false);
  return true;
}

// The load is made a child before the glide because the glide eases its local position and
// rotation to zero, which is the slot's own pose only under that parent.
void PillarDetector::receivePillar(engine::GameObject& load) {
  if (!closeSlot()) return;
  load.transform().setParent(&transform(), true);
  engine::GameObject* loadMarker = pieces_.firstChild(load);
  if (!loadMarker) return;
  loadMarker->setActive(false);
  // Capturing a bare this is enough here: glideIntoSlot runs the callback only while this
  // component and the load still exist.
  glideIntoSlot(*this, load, kGlideSeconds, [this] { armNext(); });
}

void PillarDetector::armNext() {
  if (!Next) {
    completeLevel("PillarDetector");
    return;
  }
  // The trigger and the marker belong to the next load; the slot that will receive it is
  // NextDetector, shown last.
  engine::BoxCollider* nextTrigger = pieces_.boxCollider(*Next);
  if (!nextTrigger) return;
  nextTrigger->setEnabled(true);
  engine::GameObject* nextMarker = pieces_.firstChild(*Next);
  if (!nextMarker) return;
  nextMarker->setActive(true);
  if (NextDetector) NextDetector->setActive(true);  // required where Next is: only one destroyed in play is gone
}

void PillarDetector::receiveBridgeSide(engine::GameObject& load) {
  if (!closeSlot()) return;
  engine::GameObject* loadMarker = pieces_.firstChild(load);
  if (!loadMarker) return;
  loadMarker->setActive(false);
  load.setActive(false);
  if (BridgeSide) BridgeSide->setActive(true);
}

void PillarDetector::registerType(engine::TypeRegistry& registry) {
  registry.add<PillarDetector>("PillarDetector")
      .field("Next", &PillarDetector::Next)
      .field("NextDetector", &PillarDetector::NextDetector).requiredIfSet("Next")
      .field("BridgeSide", &PillarDetector::BridgeSide);
}

}  // namespace game
