#pragma once
// Particle emitters in the classic style: an emit switch, a rate, a lifetime, a launch speed in a
// cone, size and colour over life, gravity, world or local simulation space, and optional
// collisions that call onParticleCollision(other) on the behaviours of the emitter's object.
//
// Collisions go through ParticlePhysics, a small hook the physics glue provides to the world
// (world.provide(hook)); without it particles fly through everything.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace engine {

class Texture;

struct ParticleHit {
  GameObject* object = nullptr;   ///< the object whose collider was hit
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
};

/// The physics query particles use: the first collider on a layer in mask crossed by the
/// segment from -> to, or nothing.
struct ParticlePhysics {
  using Cast = std::function<std::optional<ParticleHit>(const Vec3& from, const Vec3& to, LayerMask mask)>;
  Cast segmentCast;
  /// Optional: a cast for many segments that all lie between the corners min and max, made at
  /// once (an emitter's particles in one frame). It answers each as segmentCast would, only
  /// cheaper, until the world next changes; empty when it would not be cheaper.
  std::function<Cast(const Vec3& min, const Vec3& max)> castsWithin;
};

struct Particle {
  Vec3 position{0.0f};   ///< world space, or the emitter's space when simulating locally
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;     ///< random start size factor
  float spin = 0.0f;
};

class ParticleEmitter : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  bool emit = true;                 ///< the on/off switch: off stops new particles, old ones live on
  float rate = 20.0f;               ///< particles per second
  float lifetime = 1.5f;            ///< seconds
  float lifetimeRandom = 0.3f;      ///< fraction of lifetime varied at random
  float speed = 3.0f;               ///< metres per second along the emitter's forward (+Z)
  float speedRandom = 0.3f;
  float spread = 20.0f;             ///< half angle of the launch cone, degrees
  float startSize = 0.3f;
  float endSize = 0.6f;
  float sizeRandom = 0.3f;
  Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color midColor{1.0f, 1.0f, 1.0f, 0.8f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float gravity = 0.0f;             ///< multiples of 9.81 m/s^2 downwards
  float damping = 0.0f;             ///< velocity lost per second (fraction)
  bool worldSpace = true;           ///< false: particles move with the emitter
  bool additive = false;            ///< glowing (fire, sparks) instead of dusty (sand, smoke)
  std::int32_t maxParticles = 500;
  Vec3 emitterSize{0.0f};           ///< box the particles start in (emitter space)
  AssetRef<Texture> texture;        ///< none: a soft round dot

  bool collisions = false;
  LayerMask collidesWith;
  float bounce = 0.0f;              ///< 0: particles die on contact; else they bounce with this factor
  bool sendCollisionMessages = true;
  std::int32_t seed = 0;            ///< 0: a seed drawn from the world's random source

  /// Emits count particles at once (an explosion).
  void burst(int count);
  void clearParticles() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t particleCount() const { return particles_.size(); }

  /// Colour and size of a particle now (used by the renderer).
  Color colorAt(const Particle& p) const;
  float sizeAt(const Particle& p) const;

  void update() override;
  /// Advances the simulation by dt (update() calls it with the frame's scaled delta).
  void simulate(float dt);

 private:
  void spawn();
  void ensureSeeded();
  float random01();
  std::vector<Particle> particles_;
  std::vector<std::pair<Vec3, Vec3>> segments_;  // this step's, per particle, in world space (kept for its memory)
  float emitDebt_ = 0.0f;
  std::mt19937 rng_{1u};
  bool seeded_ = false;
};

}  // namespace engine
