/*
 * Counts road patches as a tween flattens each one. onTriggerEnter disarms the patch and starts
 * the tween, whose completion calls patchFlattened to swap the heap for the surface and raise the
 * count that start zeroes.
 */
#include "game/tasks/roller_patch_detector.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/core/tween.h"

namespace game {

void RollerPatchDetector::start() { count = 0; }

void RollerPatchDetector::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& patch = other.gameObject();
  if (!patch.compareTag("Patch")) return;
  engine::BoxCollider* box = pieces_.boxCollider(patch);
  if (!box) return;
  // Switched off at once, not when the heap is flat, so the same box cannot start a second tween
  // and be counted twice.
  box->setEnabled(false);
  engine::GameObject* heap = pieces_.firstChild(patch);
  if (!heap) return;
  // Each flattening keeps its own patch; either side may be gone by the time the heap is flat.
  engine::Ref<RollerPatchDetector> self(this);
  engine::Ref<engine::GameObject> patchRef(patch);
  engine::tweens::scaleLocalAxis(world(), heap->transform(), 1, 0.0f, kFlattenSeconds).onComplete([self, patchRef] {
    if (self && patchRef) self->patchFlattened(*patchRef);
  });
}

// A patch without a heap or a renderer returns before the increment and does not count.
void RollerPatchDetector::patchFlattened(engine::GameObject& patch) {
  engine::GameObject* heap = pieces_.firstChild(patch);
  if (!heap) return;
  heap->setActive(false);
  engine::Renderer* surface = pieces_.renderer(patch);
  if (!surface) return;
  surface->setEnabled(true);
  ++count;
  // Equality lets the tenth patch alone complete the level; an eleventh raises count to 11 and
  // asks for nothing.
  if (count == kFlatPatchesToComplete) completeLevel("RollerPatchDetector");
}

void RollerPatchDetector::registerType(engine::TypeRegistry& registry) {
  registry.add<RollerPatchDetector>("RollerPatchDetector");
}

}  // namespace game
