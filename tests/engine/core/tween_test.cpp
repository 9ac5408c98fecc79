/*
 * Runs tweens against a simulated clock: each test starts one on an object in its own TestWorld,
 * moves time on with advance or step, and compares the result with the target. Completion
 * callbacks write to locals captured by reference, which show whether and when a tween ended.
 */
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestWorld;

TEST(Tween, EndsExactlyAtTheTargetAndCompletesOnce) {
  TestWorld w;
  auto& go = w.world.createObject("pillar");
  go.transform().setLocalPosition({0, 5, 0});
  int completions = 0;
  engine::Vec3 seenAtCompletion{0.0f};
  // Thirds and tenths have no exact float form, so the exact comparison at completion fails if the
  // last step lands a rounding error away.
  engine::tweens::moveLocal(w.world, go.transform(), {1.0f / 3.0f, 0.1f, 7.7f}, 1.0f).onComplete([&] {
    ++completions;
    seenAtCompletion = go.transform().localPosition();
  });
  w.advance(0.5);
  const float halfway = go.transform().localPosition().x;
  // With no ease set, half the time covers 1 - 0.5 * 0.5 = 0.75 of the way: x is about 0.25,
  // between the linear 0.167 and the end at 0.333.
  EXPECT_GT(halfway, 0.5f / 3.0f) << "ease-out quadratic is past the linear midpoint";
  EXPECT_LT(halfway, 1.0f / 3.0f);
  w.advance(1.0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(seenAtCompletion, (engine::Vec3{1.0f / 3.0f, 0.1f, 7.7f}));
  EXPECT_EQ(w.world.tweens().count(), 0u);
}

TEST(Tween, RotatesTheShortWayAndScalesOneAxis) {
  TestWorld w;
  auto& go = w.world.createObject("arm");
  go.transform().setLocalEulerAngles({0, 350, 0});
  engine::tweens::rotateLocal(w.world, go.transform(), {0, 10, 0}, 1.0f).ease(engine::Ease::Linear);
  engine::tweens::scaleLocalAxis(w.world, go.transform(), 1, 3.0f, 1.0f);
  w.advance(0.5);
  const float y = go.transform().localEulerAngles().y;
  // From 350 to 10 the short way is 20 degrees, so halfway lies at the wrap and may read just
  // under 360 or just over 0; the long way passes 180.
  EXPECT_TRUE(y > 355.0f || y < 5.0f) << "went the long way round: " << y;
  w.advance(0.6);
  EXPECT_NEAR(go.transform().localEulerAngles().y, 10.0f, 1e-3f);
  EXPECT_EQ(go.transform().localScale(), (engine::Vec3{1, 3, 1}));
}

TEST(Tween, DiesSilentlyWithItsTarget) {
  TestWorld w;
  auto& go = w.world.createObject("gone");
  bool completed = false;
  engine::tweens::moveLocalY(w.world, go.transform(), 4.0f, 1.0f).onComplete([&] { completed = true; });
  w.advance(0.2);
  w.world.destroy(go);
  w.advance(2.0);
  EXPECT_FALSE(completed);
  EXPECT_EQ(w.world.tweens().count(), 0u);
}

TEST(Tween, CompletionMayStartTheNextTween) {
  TestWorld w;
  auto& go = w.world.createObject("chain");
  int stage = 0;
  engine::tweens::moveLocalY(w.world, go.transform(), 1.0f, 0.5f).onComplete([&] {
    stage = 1;
    engine::tweens::moveLocalY(w.world, go.transform(), 0.0f, 0.5f).onComplete([&] { stage = 2; });
  });
  // Two tweens of 0.5 s need 1.0 s; the rest is slack for the handover.
  w.advance(1.2);
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(go.transform().localPosition().y, 0.0f);
}

// Frame times are floats: thirty frames of 1/60 s, summed, can fall a rounding error short of
// 0.5 s. That error must not cost a frame: a tween ends on the frame its time is up.
TEST(Tween, EndsOnTheFrameItsTimeIsUp) {
  // endFrame is delay plus duration over frameTime, rounded up and at least 1: 0.25 / 0.1 = 2.5
  // gives 3.
  struct Case {
    double frameTime;
    float delay;
    float duration;
    int endFrame;
  };
  const Case cases[] = {
      {1.0 / 60.0, 0.0f, 0.5f, 30},  {1.0 / 60.0, 0.0f, 2.0f, 120}, {1.0 / 60.0, 0.0f, 60.0f, 3600},
      {1.0 / 30.0, 0.0f, 0.5f, 15},  {0.02, 0.0f, 0.5f, 25},        {0.1, 0.0f, 0.3f, 3},
      {0.1, 0.0f, 0.25f, 3},         {1.0 / 60.0, 0.0f, 0.0f, 1},   {1.0 / 60.0, 0.5f, 0.5f, 60},
      {0.02, 0.3f, 0.2f, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.frameTime << ", delay " << c.delay << ", duration " << c.duration);
    TestWorld w(c.frameTime);
    auto& go = w.world.createObject("slab");
    float value = 0.0f;
    int endedOn = 0;
    engine::tweens::value(w.world, go, 0.0f, 1.0f, c.duration, [&](float v) { value = v; })
        .ease(engine::Ease::Linear)
        .delay(c.delay)
        .onComplete([&] { endedOn = static_cast<int>(w.world.time().frameCount); });
    // Two spare frames let a late end show its frame number instead of 0.
    for (int frame = 1; frame <= c.endFrame + 2 && endedOn == 0; ++frame) {
      w.step();
      if (frame == c.endFrame - 1) {
        EXPECT_LT(value, 1.0f) << "ended early";
      }
    }
    EXPECT_EQ(endedOn, c.endFrame);
    EXPECT_EQ(value, 1.0f);
  }
}

}  // namespace
