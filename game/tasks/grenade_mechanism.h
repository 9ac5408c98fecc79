#pragma once
// grenadeMechanism: a timed explosive placed in a scene. Its fuse burns `delay` seconds of game
// time from its start (held while paused); then it explodes exactly once: the explosion effect
// is spawned where it lies, its sound plays, every collider tagged "Enemy" inside `radius` whose
// own object carries a rigid body is pushed away, and each of those within 5 units takes damage
// through the body's GrenadeEffect. Half a second after the blast the grenade is removed.
//
// The damage value falls off over a fixed 10 units, whatever `radius` is: 1 at the centre, 0.5
// at 5 units; only values of 0.5 and more damage. A body with two colliders is pushed and
// damaged once for each.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class TypeRegistry;
}  // namespace engine

namespace game {

class grenadeMechanism final : public engine::Behaviour {
 public:
  static constexpr float kDamageFalloff = 10.0f;
  static constexpr float kLeastDamage = 0.5f;
  static constexpr double kRemoveAfterSeconds = 0.5;

  // Scene data.
  float delay = 3.0f;
  float radius = 5.0f;
  float ExplosionForce = 20.0f;
  engine::AssetRef<engine::GameObject> ExplosionEffect;
  engine::Ref<engine::AudioSource> sound;

  void start() override;
  void update() override;

  void Explode();
  /// 1 − distance / 10 (1 at the centre, 0.5 at 5 units, negative beyond 10).
  float CalculateExplosionValue(const engine::Vec3& aSource, const engine::Vec3& aTarget) const;

  bool exploded() const { return isExplode; }
  double fuseLeft() const { return countdown; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  double countdown = 0.0;  // seconds left on the fuse; double so 1/60 s frames sum without drift
  bool isExplode = false;
};

}  // namespace game
