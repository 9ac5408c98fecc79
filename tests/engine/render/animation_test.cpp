/*
 * Drives engine::Animation and compares the transforms it writes with values worked out by hand.
 * The walk helper builds a clip that moves along z, so a z reading shows which clip time was
 * applied. Playback tests let a TestWorld advance the time, while the rotation test calls sample
 * directly and needs no running clock.
 */
#include "engine/render/animation.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// The keys go from z 0 at 0 s to z 2 at 1 s, so z is twice the clip time. With the empty path the
// object holding the Animation moves; a path such as "Leg" moves that child instead.
engine::AnimationClip walk(engine::WrapMode mode, const std::string& path = "") {
  engine::AnimationClip c;
  c.name = "walk";
  c.wrapMode = mode;
  engine::AnimationTrack t;
  t.path = path;
  t.animateRotation = false;
  engine::AnimationKey k0, k1;
  k0.time = 0.0f;
  k0.position = {0, 0, 0};
  k1.time = 1.0f;
  k1.position = {0, 0, 2};
  t.keys = {k0, k1};
  c.tracks.push_back(t);
  return c;
}

TEST(Animation, LoopWrapsAndOnceEndsOnTheLastPose) {
  struct Case {
    engine::WrapMode mode;
    double seconds;
    float z;
    bool playing;
  };
  // Loop at 1.25 s wraps to 0.25 s, which gives z 0.5. PingPong at 1.5 s is on its way back at 0.5
  // s, which gives z 1.
  const Case cases[] = {
      {engine::WrapMode::Loop, 0.5, 1.0f, true},
      {engine::WrapMode::Loop, 1.25, 0.5f, true},
      {engine::WrapMode::Once, 0.5, 1.0f, true},
      {engine::WrapMode::Once, 1.5, 2.0f, false},
      {engine::WrapMode::PingPong, 1.5, 1.0f, true},
      {engine::WrapMode::ClampForever, 3.0, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    testing_support::TestWorld w(0.05);
    auto& go = w.world.createObject("Follower");
    auto* a = go.addComponent<engine::Animation>();
    a->playAutomatically = false;
    a->addClip(walk(engine::WrapMode::Loop));
    a->setWrapMode(c.mode);
    ASSERT_TRUE(a->play("walk"));
    w.advance(c.seconds);
    EXPECT_NEAR(go.transform().localPosition().z, c.z, 1e-3f);
    EXPECT_EQ(a->isPlaying(), c.playing);
  }
}

TEST(Animation, PlaysAutomaticallyMovesChildrenByPathAndPausesWithTheGame) {
  testing_support::TestWorld w(0.05);
  auto& root = w.world.createObject("Follower");
  auto& leg = w.world.createObject("Leg", &root.transform());
  auto* a = root.addComponent<engine::Animation>();
  a->addClip(walk(engine::WrapMode::Loop, "Leg"));
  a->clip = "walk";
  w.advance(0.5);
  // The tolerance is just over 0.1, the distance the clip covers in 0.05 s.
  EXPECT_NEAR(leg.transform().localPosition().z, 1.0f, 0.11f);
  EXPECT_EQ(root.transform().localPosition(), Vec3(0.0f));
  const float z = leg.transform().localPosition().z;
  w.world.setTimeScale(0.0f);
  w.advance(0.5);
  EXPECT_FLOAT_EQ(leg.transform().localPosition().z, z);
}

TEST(Animation, UnknownClipIsLoggedAndDoesNotPlay) {
  testing_support::TestWorld w;
  auto& go = w.world.createObject("Follower");
  auto* a = go.addComponent<engine::Animation>();
  a->playAutomatically = false;
  EXPECT_FALSE(a->play("run"));
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(w.log.lines().size(), 1u);
}

TEST(Animation, RotationKeysTurnTheShortWay) {
  testing_support::TestWorld w;
  auto& go = w.world.createObject("Door");
  auto* a = go.addComponent<engine::Animation>();
  engine::AnimationClip c;
  c.name = "turn";
  engine::AnimationTrack t;
  t.animatePosition = false;
  engine::AnimationKey k0, k1;
  k0.rotation = {0, 350, 0};
  k1.time = 1.0f;
  k1.rotation = {0, 10, 0};
  t.keys = {k0, k1};
  c.tracks.push_back(t);
  a->addClip(c);
  a->clip = "turn";
  // From 350 to 10 degrees is 20 degrees through 360, so halfway is 0; the long way round would
  // give 180.
  a->sample(0.5f);
  const float y = go.transform().localEulerAngles().y;
  // Rounding can leave the angle a hair under 360 instead of at 0, so both ends of the range pass.
  EXPECT_TRUE(y < 1e-3f || y > 359.999f) << y;
}

}  // namespace
