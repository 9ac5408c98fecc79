/*
 * Accepts a load tagged "Base" into the slot, hiding the marker and closing the trigger before the
 * glide starts. Completing the level is left to the glide's callback.
 */
#include "game/tasks/base_detector.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/tasks/slot_glide.h"

namespace game {

void BaseDetector::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& load = other.gameObject();
  if (!load.compareTag("Base")) return;
  engine::Renderer* marker = pieces_.renderer(gameObject());
  if (!marker) return;
  marker->setEnabled(false);
  engine::BoxCollider* trigger = pieces_.boxCollider(gameObject());
  if (!trigger) return;
  // With the box off, another load cannot enter it while this one glides.
  trigger->setEnabled(false);
  glideIntoSlot(*this, load, kGlideSeconds, [] { completeLevel("BaseDetector"); });
}

void BaseDetector::registerType(engine::TypeRegistry& registry) { registry.add<BaseDetector>("BaseDetector"); }

}  // namespace game
