#pragma once
// GrenadeEffect: on an enemy body (tag "Enemy", with a rigid body). Every damage a grenade deals
// sets another fire on the body, parented to it so the fire moves with it; with getDamage on,
// each damage is written to the log as "Damage=<amount>".

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GrenadeEffect final : public engine::Behaviour {
 public:
  // Scene data.
  engine::AssetRef<engine::GameObject> FireParticles;
  bool getDamage = false;

  void Damage(float DammageAmmount);

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
