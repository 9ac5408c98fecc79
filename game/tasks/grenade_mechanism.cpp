/*
 * Runs a fuse on game time and turns its end into an effect, a sound, a push and damage. start
 * loads the countdown, update spends it and calls Explode, and Explode hands each near enemy body
 * a value from CalculateExplosionValue through GrenadeEffect.
 */
#include "game/tasks/grenade_mechanism.h"

#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "game/tasks/grenade_effect.h"

#include <vector>

namespace game {

void grenadeMechanism::start() { countdown = delay; }

void grenadeMechanism::update() {
  countdown -= world().time().deltaTime;
  // The countdown keeps falling below zero while the object waits for removal, so the flag is what
  // stops a repeat from here. A delay of 0 explodes on the first update.
  if (countdown <= 0.0 && !isExplode) {
    Explode();
    isExplode = true;
  }
}

void grenadeMechanism::Explode() {
  const engine::Vec3 centre = transform().position();
  if (engine::GameObject* effect = ExplosionEffect.get()) {
    world().instantiate(*effect, centre, transform().rotation());
  }
  if (sound) sound->play();
  if (engine::PhysicsSystem* physics = world().get<engine::PhysicsSystem>()) {
    // Held by Ref: a damaged body's reaction may end colliders that come later in the list.
    std::vector<engine::Ref<engine::Collider>> hits;
    for (engine::Collider* c : physics->overlapSphere(centre, radius)) hits.emplace_back(c);
    for (const engine::Ref<engine::Collider>& hit : hits) {
      if (!hit) continue;
      engine::GameObject& target = hit->gameObject();
      auto* body = target.getComponent<engine::RigidBody>();
      if (!body || !target.compareTag("Enemy")) continue;
      body->addExplosionForce(ExplosionForce, centre, radius, engine::ForceMode::Force);
      // Distance runs to the target's origin, not to its collider's nearest point. A wide body
      // that reaches into the sphere with its origin 7 units away gets 1 - 0.7 = 0.3, so it is
      // pushed but takes no damage.
      const float value = CalculateExplosionValue(centre, target.transform().position());
      if (value < kLeastDamage) continue;
      if (auto* effect = target.getComponent<GrenadeEffect>()) effect->Damage(value);
    }
  }
  world().destroy(gameObject(), kRemoveAfterSeconds);
}

float grenadeMechanism::CalculateExplosionValue(const engine::Vec3& aSource, const engine::Vec3& aTarget) const {
  return 1.0f - glm::distance(aTarget, aSource) / kDamageFalloff;
}

void grenadeMechanism::registerType(engine::TypeRegistry& registry) {
  registry.add<grenadeMechanism>("grenadeMechanism")
      .field("delay", &grenadeMechanism::delay)
      .field("radius", &grenadeMechanism::radius)
      .field("ExplosionForce", &grenadeMechanism::ExplosionForce)
      .field("ExplosionEffect", &grenadeMechanism::ExplosionEffect)
      .field("sound", &grenadeMechanism::sound)
      .method("Explode", &grenadeMechanism::Explode);
}

}  // namespace game
