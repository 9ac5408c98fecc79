#include "engine/render/particle_emitter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>

namespace engine {

void ParticleEmitter::ensureSeeded() {
  // Seeded on first use rather than at Awake, so a seed set by code right after adding the
  // component still counts. Without a seed of its own an emitter draws its seed from the world's
  // random source, so the run's seed decides every puff of dust and a seeded run replays exactly.
  if (!seeded_) {
    const auto s = seed != 0 ? static_cast<std::uint32_t>(seed) : world().random().next();
    rng_.seed(s);
    seeded_ = true;
  }
}

float ParticleEmitter::random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

void ParticleEmitter::burst(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) spawn();
}

void ParticleEmitter::spawn() {
  ensureSeeded();
  Particle p;
  const Vec3 local{(random01() - 0.5f) * emitterSize.x, (random01() - 0.5f) * emitterSize.y,
                   (random01() - 0.5f) * emitterSize.z};
  const float cosMax = std::cos(glm::radians(glm::clamp(spread, 0.0f, 180.0f)));
  const float cosTheta = 1.0f - random01() * (1.0f - cosMax);
  const float sinTheta = std::sqrt(glm::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = random01() * 2.0f * glm::pi<float>();
  const Vec3 dir{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
  const float v = speed * (1.0f + speedRandom * (random01() * 2.0f - 1.0f));
  if (worldSpace) {
    p.position = transform().transformPoint(local);
    p.velocity = transform().rotation() * dir * v;
  } else {
    p.position = local;
    p.velocity = dir * v;
  }
  p.lifetime = glm::max(0.01f, lifetime * (1.0f + lifetimeRandom * (random01() * 2.0f - 1.0f)));
  p.size = glm::max(0.0f, 1.0f + sizeRandom * (random01() * 2.0f - 1.0f));
  p.spin = random01() * 360.0f;
  particles_.push_back(p);
}

void ParticleEmitter::update() { simulate(world().time().deltaTime); }

void ParticleEmitter::simulate(float dt) {
  if (dt <= 0.0f) return;
  // Ageing and motion first, so a particle born this frame starts at the nozzle.
  Vec3 g{0.0f, -9.81f * gravity, 0.0f};
  if (!worldSpace) g = glm::inverse(transform().rotation()) * g;
  const float keep = glm::clamp(1.0f - damping * dt, 0.0f, 1.0f);
  const ParticlePhysics* physics = collisions ? world().get<ParticlePhysics>() : nullptr;
  std::vector<Ref<GameObject>> hits;  // held by Ref: a message handler may end an object that was hit
  const bool casting = physics && physics->segmentCast;

  if (!casting) {
    // Without collisions a step is the same few sums for every particle; the dead drop out after.
    const Vec3 fall = g * dt;
    for (Particle& p : particles_) {
      p.age += dt;
      p.velocity = (p.velocity + fall) * keep;
      p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  } else {
    // Every particle ages and moves first (the dead drop out); then the segments they moved
    // along are cast, all within the box around them when the physics can do that more
    // cheaply than one by one.
    segments_.clear();
    Vec3 lo{0.0f}, hi{0.0f};
    std::size_t living = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
      Particle p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) continue;
      const Vec3 from = p.position;
      p.velocity = (p.velocity + g * dt) * keep;
      p.position += p.velocity * dt;
      const Vec3 wFrom = worldSpace ? from : transform().transformPoint(from);
      const Vec3 wTo = worldSpace ? p.position : transform().transformPoint(p.position);
      lo = segments_.empty() ? glm::min(wFrom, wTo) : glm::min(lo, glm::min(wFrom, wTo));
      hi = segments_.empty() ? glm::max(wFrom, wTo) : glm::max(hi, glm::max(wFrom, wTo));
      segments_.push_back({wFrom, wTo});
      particles_[living++] = p;
    }
    particles_.resize(living);

    constexpr std::size_t kFewestToGather = 4;  // below this, one cast each costs no more
    ParticlePhysics::Cast gathered;
    if (physics->castsWithin && segments_.size() >= kFewestToGather) gathered = physics->castsWithin(lo, hi);
    const ParticlePhysics::Cast& cast = gathered ? gathered : physics->segmentCast;
    std::size_t out = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
      Particle p = particles_[i];
      bool alive = true;
      if (auto hit = cast(segments_[i].first, segments_[i].second, collidesWith)) {
        if (hit->object) hits.push_back(hit->object);
        if (bounce > 0.0f) {
          Vec3 n = glm::length(hit->normal) > 1e-6f ? glm::normalize(hit->normal) : kUp;
          Vec3 wVel = worldSpace ? p.velocity : transform().rotation() * p.velocity;
          wVel = glm::reflect(wVel, n) * bounce;
          const Vec3 wPos = hit->point + n * 0.01f;
          p.velocity = worldSpace ? wVel : glm::inverse(transform().rotation()) * wVel;
          p.position = worldSpace ? wPos : transform().inverseTransformPoint(wPos);
        } else {
          alive = false;
        }
      }
      if (alive) particles_[out++] = p;
    }
    particles_.resize(out);
  }

  if (emit && rate > 0.0f) {
    emitDebt_ += rate * dt;
    while (emitDebt_ >= 1.0f) {
      emitDebt_ -= 1.0f;
      if (static_cast<int>(particles_.size()) < maxParticles) spawn();
    }
  } else {
    emitDebt_ = 0.0f;
  }

  // Messages go out after the particle list is consistent: a handler may switch emit off,
  // burst, or deactivate this object.
  if (sendCollisionMessages && !hits.empty()) {
    Ref<GameObject> self(&gameObject());
    for (const Ref<GameObject>& otherRef : hits) {
      std::vector<Ref<Component>> targets;
      for (const auto& c : gameObject().components()) targets.emplace_back(c.get());
      for (const Ref<Component>& c : targets) {
        if (!self || !otherRef) return;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->isActiveAndEnabled()) b->onParticleCollision(*otherRef);
      }
    }
  }
}

Color ParticleEmitter::colorAt(const Particle& p) const {
  const float t = glm::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  auto mix = [](const Color& a, const Color& b, float f) {
    return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
  };
  return t < 0.5f ? mix(startColor, midColor, t * 2.0f) : mix(midColor, endColor, (t - 0.5f) * 2.0f);
}

float ParticleEmitter::sizeAt(const Particle& p) const {
  const float t = glm::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return (startSize + (endSize - startSize) * t) * p.size;
}

void ParticleEmitter::registerType(TypeRegistry& r) {
  r.add<ParticleEmitter>("ParticleEmitter")
      .field("emit", &ParticleEmitter::emit)
      .field("rate", &ParticleEmitter::rate)
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("lifetimeRandom", &ParticleEmitter::lifetimeRandom)
      .field("speed", &ParticleEmitter::speed)
      .field("speedRandom", &ParticleEmitter::speedRandom)
      .field("spread", &ParticleEmitter::spread)
      .field("startSize", &ParticleEmitter::startSize)
      .field("endSize", &ParticleEmitter::endSize)
      .field("sizeRandom", &ParticleEmitter::sizeRandom)
      .field("startColor", &ParticleEmitter::startColor)
      .field("midColor", &ParticleEmitter::midColor)
      .field("endColor", &ParticleEmitter::endColor)
      .field("gravity", &ParticleEmitter::gravity)
      .field("damping", &ParticleEmitter::damping)
      .field("worldSpace", &ParticleEmitter::worldSpace)
      .field("additive", &ParticleEmitter::additive)
      .field("maxParticles", &ParticleEmitter::maxParticles)
      .field("emitterSize", &ParticleEmitter::emitterSize)
      .field("texture", &ParticleEmitter::texture)
      .field("collisions", &ParticleEmitter::collisions)
      .field("collidesWith", &ParticleEmitter::collidesWith)
      .field("bounce", &ParticleEmitter::bounce)
      .field("sendCollisionMessages", &ParticleEmitter::sendCollisionMessages)
      .field("seed", &ParticleEmitter::seed)
      .method("burst", &ParticleEmitter::burst)
      .method("clearParticles", &ParticleEmitter::clearParticles);
}

}  // namespace engine
