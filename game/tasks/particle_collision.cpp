#include "game/tasks/particle_collision.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/core/tween.h"

namespace game {

void ParticleCollision::start() { count = 0; }

void ParticleCollision::onParticleCollision(engine::GameObject& other) {
  if (!other.compareTag("Patch")) return;
  // Many particles of one pour hit the same patch in one frame, before it stops being hittable:
  // a patch whose collider is already off has been filled and is not counted again.
  if (auto* box = other.getComponent<engine::BoxCollider>(); box && !box->enabled()) return;
  engine::Renderer* surface = pieces_.renderer(other);
  if (!surface) return;
  surface->setEnabled(false);
  engine::BoxCollider* box = pieces_.boxCollider(other);
  if (!box) return;
  box->setEnabled(false);
  engine::GameObject* heap = pieces_.firstChild(other);
  if (!heap) return;
  heap->setActive(true);
  engine::Ref<ParticleCollision> self(this);
  engine::tweens::scaleLocalAxis(world(), heap->transform(), 1, kHeapHeight, kSettleSeconds).onComplete([self] {
    if (self) self->heapSettled();
  });
}

void ParticleCollision::heapSettled() {
  ++count;
  if (count == kFillsToComplete) completeLevel("ParticleCollision");
}

void ParticleCollision::registerType(engine::TypeRegistry& registry) {
  registry.add<ParticleCollision>("ParticleCollision");
}

}  // namespace game
