/*
 * Drives tweens through simulated time and checks where they leave their target and when
 * completion callbacks run. Each test starts tweens on an object in its own TestWorld, advances
 * the clock to chosen points, then reads the transform, the callback's effects or the number of
 * live tweens.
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
  engine::tweens::moveLocal(w.world, go.transform(), {1.0f / 3.0f, 0.1f, 7.7f}, 1.0f).onComplete([&] {
    ++completions;
    seenAtCompletion = go.transform().localPosition();
  });
  w.advance(0.5);
  const float halfway = go.transform().localPosition().x;
  // At half time the eased fraction is 1 - 0.5 * 0.5 = 0.75, which puts x near 0.25.
  EXPECT_GT(halfway, 0.5f / 3.0f) << "ease-out quadratic is past the linear midpoint";
  EXPECT_LT(halfway, 1.0f / 3.0f);
  // Runs to 1.5 s in total for a 1 s tween, so a second completion would show up in the count.
  w.advance(1.0);
  EXPECT_EQ(completions, 1);
  // Compared exactly: the last step has to land on the target's own floats, not on a rounded
  // interpolation, and before the callback runs.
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
  // The short arc from 350 to 10 is at 0 halfway, so either side of the wrap counts; the long arc
  // would be near 180.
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
    // Adds a tween from inside the first one's completion callback, so the set of tweens must
    // tolerate growing at that moment.
    engine::tweens::moveLocalY(w.world, go.transform(), 0.0f, 0.5f).onComplete([&] { stage = 2; });
  });
  // Two half-second tweens in a row need about 1.0 s; the rest is margin for frame steps.
  w.advance(1.2);
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(go.transform().localPosition().y, 0.0f);
}

}  // namespace
