/*
 * Checks a particle emitter: how many particles live, how they move, how they look over their life
 * and whom their collisions reach. Some tests let the world's clock drive the emitter, others call
 * burst() and simulate() directly to control the exact number of particles and the time step.
 * Collision tests first provide the world with a ParticlePhysics whose segmentCast stands for the
 * scene, then watch which behaviours on the emitter's object are called.
 */
#include "engine/render/particle_emitter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::ParticleEmitter;
using engine::Vec3;

struct Recorder : engine::Behaviour {
  std::vector<std::string> hits;
  void onParticleCollision(engine::GameObject& other) override { hits.push_back(other.name()); }
};

struct Switcher : engine::Behaviour {
  int calls = 0;
  void onParticleCollision(engine::GameObject&) override {
    ++calls;
    gameObject().setActive(false);  // a handler may hide the effect mid-flight
  }
};

// The fixed seed makes random choices repeat from run to run. The component belongs to an object
// in the world, so the reference must not outlive w.
ParticleEmitter& makeEmitter(testing_support::TestWorld& w, const char* name = "Emitter") {
  auto& go = w.world.createObject(name);
  auto* e = go.addComponent<ParticleEmitter>();
  e->seed = 5;
  return *e;
}

TEST(ParticleEmitter, RateLifetimeAndTheEmitSwitch) {
  testing_support::TestWorld w;
  auto& e = makeEmitter(w);
  e.rate = 30.0f;
  e.lifetime = 1.0f;
  e.lifetimeRandom = 0.0f;
  w.advance(0.5);
  // 30 per second for half a second gives 15; the tolerance of one allows for a birth falling on
  // either side of a step.
  EXPECT_NEAR(static_cast<double>(e.particleCount()), 15.0, 1.0);
  w.advance(1.5);
  EXPECT_NEAR(static_cast<double>(e.particleCount()), 30.0, 1.0);  // steady state: rate * lifetime
  e.emit = false;
  w.advance(0.5);
  EXPECT_GT(e.particleCount(), 5u);  // particles in flight live on
  // Now 1.1 seconds have passed since emission stopped, longer than the fixed lifetime of 1
  // second, so even the youngest particle is gone.
  w.advance(0.6);
  EXPECT_EQ(e.particleCount(), 0u);
  e.maxParticles = 10;
  // A burst works while emit is off, but stops at maxParticles: 50 are asked for and 10 appear.
  e.burst(50);
  EXPECT_EQ(e.particleCount(), 10u);
}

TEST(ParticleEmitter, StandsStillWhileTheGameIsPaused) {
  testing_support::TestWorld w;
  auto& e = makeEmitter(w);
  w.world.setTimeScale(0.0f);
  w.advance(1.0);
  EXPECT_EQ(e.particleCount(), 0u);
}

TEST(ParticleEmitter, LaunchConeGravityAndSpace) {
  testing_support::TestWorld w;
  auto& e = makeEmitter(w);
  e.transform().setLocalPosition({0, 10, 0});
  e.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // forward points up
  e.speed = 5.0f;
  e.speedRandom = 0.0f;
  e.spread = 0.0f;
  e.gravity = 1.0f;
  e.emit = false;
  e.burst(1);
  ASSERT_EQ(e.particleCount(), 1u);
  EXPECT_NEAR(e.particles()[0].velocity.y, 5.0f, 1e-4f);
  // Thirty steps of 1/60 make half a second, without stepping the world. Gravity is a factor on
  // 9.81, so the upward speed falls from 5 to about 0.095.
  for (int i = 0; i < 30; ++i) e.simulate(1.0f / 60.0f);
  // v = 5 - 9.81 * 0.5 after half a second
  EXPECT_NEAR(e.particles()[0].velocity.y, 5.0f - 9.81f * 0.5f, 1e-3f);

  // Local space: particles stay with the emitter when it moves.
  auto& local = makeEmitter(w, "Local");
  local.worldSpace = false;
  local.emit = false;
  local.speed = 0.0f;
  local.burst(1);
  // In local space the stored position is relative to the emitter. Nothing is simulated between
  // the two reads, so the whole shift of 100 comes from the transform.
  const Vec3 before = local.transform().transformPoint(local.particles()[0].position);
  local.transform().setLocalPosition({100, 0, 0});
  const Vec3 after = local.transform().transformPoint(local.particles()[0].position);
  EXPECT_NEAR(after.x - before.x, 100.0f, 1e-4f);
}

TEST(ParticleEmitter, ColourAndSizeOverLife) {
  testing_support::TestWorld w;
  auto& e = makeEmitter(w);
  e.startColor = {1, 0, 0, 1};
  e.midColor = {0, 1, 0, 1};
  e.endColor = {0, 0, 1, 0};
  e.startSize = 1.0f;
  e.endSize = 3.0f;
  engine::Particle p;
  // With a lifetime of 2, the ages 0, 1 and 2 below are the start, middle and end of life.
  // Halfway, the size lies midway between 1 and 3, which is 2.
  p.lifetime = 2.0f;
  p.size = 1.0f;
  p.age = 0.0f;
  EXPECT_EQ(e.colorAt(p), (engine::Color{1, 0, 0, 1}));
  p.age = 1.0f;
  EXPECT_EQ(e.colorAt(p), (engine::Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(e.sizeAt(p), 2.0f);
  p.age = 2.0f;
  EXPECT_FLOAT_EQ(e.colorAt(p).a, 0.0f);
}

TEST(ParticleEmitter, CollisionsReachTheEmittersBehavioursThroughThePhysicsHook) {
  testing_support::TestWorld w;
  auto& patch = w.world.createObject("Patch3");
  std::vector<engine::LayerMask> masks;
  engine::ParticlePhysics physics;
  // A floor at y = 0 on layer 8.
  physics.segmentCast = [&](const Vec3& from, const Vec3& to, engine::LayerMask mask) -> std::optional<engine::ParticleHit> {
    masks.push_back(mask);
    // Reports a hit only for a segment that starts above the floor and ends on or below it, so a
    // particle moving up again after a bounce is not caught twice.
    if (!mask.contains(8) || !(from.y > 0.0f && to.y <= 0.0f)) return std::nullopt;
    return engine::ParticleHit{&patch, {to.x, 0.0f, to.z}, {0, 1, 0}};
  };
  w.world.provide(physics);

  auto& e = makeEmitter(w);
  auto* rec = e.gameObject().addComponent<Recorder>();
  e.transform().setLocalPosition({0, 1, 0});
  e.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});  // straight down
  e.spread = 0.0f;
  e.speedRandom = 0.0f;
  e.speed = 6.0f;
  e.rate = 0.0f;
  e.collisions = true;
  e.collidesWith.bits = 1u << 8;
  e.burst(3);
  // At speed 6 a particle falls at least 0.1 per step, so the floor one unit below is reached well
  // within these 30 steps.
  for (int i = 0; i < 30; ++i) e.simulate(1.0f / 60.0f);
  EXPECT_EQ(rec->hits, (std::vector<std::string>{"Patch3", "Patch3", "Patch3"}));
  EXPECT_EQ(e.particleCount(), 0u);  // without bounce they die on contact
  ASSERT_FALSE(masks.empty());
  EXPECT_EQ(masks.front().bits, 1u << 8);

  // Bounce keeps them alive above the floor.
  rec->hits.clear();
  e.bounce = 0.5f;
  e.burst(1);
  for (int i = 0; i < 30; ++i) e.simulate(1.0f / 60.0f);
  EXPECT_EQ(rec->hits.size(), 1u);
  ASSERT_EQ(e.particleCount(), 1u);
  EXPECT_GE(e.particles()[0].position.y, 0.0f);

  // Collisions off, or another layer: nothing is reported.
  rec->hits.clear();
  e.bounce = 0.0f;
  // The hook looks for layer 8, so a mask holding only layer 3 makes each cast return no hit.
  e.collidesWith.bits = 1u << 3;
  e.burst(2);
  for (int i = 0; i < 30; ++i) e.simulate(1.0f / 60.0f);
  EXPECT_TRUE(rec->hits.empty());
}

TEST(ParticleEmitter, AHandlerThatHidesTheEmitterStopsFurtherMessages) {
  testing_support::TestWorld w;
  auto& floor = w.world.createObject("Floor");
  engine::ParticlePhysics physics;
  physics.segmentCast = [&](const Vec3& from, const Vec3& to, engine::LayerMask) -> std::optional<engine::ParticleHit> {
    if (!(from.y > 0.0f && to.y <= 0.0f)) return std::nullopt;
    return engine::ParticleHit{&floor, to, {0, 1, 0}};
  };
  w.world.provide(physics);
  auto& e = makeEmitter(w);
  // Added before the recorder so that its handler runs first and the recorder shows whether the
  // message still travels on after the object is hidden.
  auto* sw = e.gameObject().addComponent<Switcher>();
  auto* rec = e.gameObject().addComponent<Recorder>();
  e.transform().setLocalEulerAngles({90.0f, 0.0f, 0.0f});
  e.transform().setLocalPosition({0, 0.05f, 0});
  e.spread = 0.0f;
  e.collisions = true;
  e.burst(4);
  // One step carries all four particles to the floor 0.05 below, so three more hits are still due
  // when the first handler switches the object off.
  e.simulate(0.1f);
  EXPECT_EQ(sw->calls, 1);
  EXPECT_TRUE(rec->hits.empty());  // the recorder is no longer active and enabled
}

TEST(ParticleEmitter, SameSeedSameParticles) {
  testing_support::TestWorld w;
  auto& a = makeEmitter(w, "A");
  auto& b = makeEmitter(w, "B");
  a.spread = b.spread = 45.0f;
  a.burst(20);
  b.burst(20);
  // Compared exactly, not within a tolerance. The emitters burst one after the other, so each must
  // draw from its own random sequence; a shared one would give B different directions.
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
}

}  // namespace
