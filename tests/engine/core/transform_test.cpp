/*
 * Checks the engine's rotation and hierarchy math against poses worked out by hand. The Euler
 * tests pin down the angle range and the axis order used when converting to and from quaternions.
 * The Transform tests build small hierarchies in a fresh TestWorld and read back world and local
 * values after reparenting, moving and turning, so their expected numbers rest on those same
 * conventions.
 */
#include "tests/support/test_world.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using testing_support::TestWorld;

// The tolerance is absolute and angles are not wrapped, so 359.999 against 0 fails; the range an
// angle is read back in is therefore checked too.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, ReadBackLiesInZeroTo360) {
  struct Case {
    Vec3 set;
    Vec3 expected;
  };
  // Inputs outside the range come back shifted by a full turn: -10 reads as 350, and 370 as 10.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},          {{-10, 0, 0}, {350, 0, 0}},   {{20, 30, 40}, {20, 30, 40}},
      {{0, -90, 0}, {0, 270, 0}},      {{0, 370, 0}, {0, 10, 0}},    {{-45, -45, -45}, {315, 315, 315}},
      {{0, 180, 0}, {0, 180, 0}},      {{10, 200, 350}, {10, 200, 350}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
    expectNear(engine::eulerFromQuat(engine::quatFromEuler(c.set)), c.expected, 2e-3f);
  }
}

TEST(Euler, ConventionsOfTheWorld) {
  // Positive X pitches forward down; positive Y turns forward to +X.
  expectNear(engine::quatFromEuler({20, 0, 0}) * engine::kForward, {0, -0.342f, 0.940f});
  expectNear(engine::quatFromEuler({0, 90, 0}) * engine::kForward, {1, 0, 0});
  // Z is applied first, then X, then Y.
  const engine::Quat q = engine::quatFromEuler({30, 40, 50});
  const engine::Quat manual = engine::quatFromEuler({0, 40, 0}) * engine::quatFromEuler({30, 0, 0}) *
                              engine::quatFromEuler({0, 0, 50});
  // Compares components with their sign: q and -q turn a vector alike but would not match here.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(glm::vec4(q.x, q.y, q.z, q.w), glm::vec4(manual.x, manual.y, manual.z, manual.w), 1e-5f)));
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
  TestWorld w;
  auto& parent = w.world.createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  parent.transform().setLocalScale({2, 2, 2});
  auto& child = w.world.createObject("child");
  child.transform().setPosition({1, 2, 3});
  child.transform().setEulerAngles({0, 45, 0});

  // Keeping the world pose means new local values: the offset (-9, 2, 3) from the parent, turned
  // back by 90 degrees and halved, is local (-1.5, 1, -4.5).
  child.transform().setParent(&parent.transform(), true);
  expectNear(child.transform().position(), {1, 2, 3});
  expectNear(child.transform().eulerAngles(), {0, 45, 0});
  expectNear(child.transform().lossyScale(), {1, 1, 1});

  parent.transform().translate({0, 0, 1}, engine::Space::Self);  // parent's forward is +X
  // One unit of movement, not two: the parent's scale of 2 does not stretch its own step.
  expectNear(parent.transform().position(), {11, 0, 0});
  expectNear(child.transform().position(), {2, 2, 3});

  auto& other = w.world.createObject("other");
  other.transform().setLocalPosition({1, 0, 0});
  other.transform().setParent(&parent.transform(), false);
  expectNear(other.transform().localPosition(), {1, 0, 0});
  // Local (1, 0, 0) is doubled by the parent's scale, turned onto -Z and added to (11, 0, 0).
  expectNear(other.transform().position(), {11, 0, -2});
}

TEST(Transform, LookAtRotateAndFind) {
  TestWorld w;
  auto& eye = w.world.createObject("eye");
  eye.transform().setPosition({0, 10, -10});
  eye.transform().lookAt(Vec3{0, 0, 0});
  expectNear(eye.transform().forward(), glm::normalize(Vec3{0, -1, 1}));
  expectNear(eye.transform().eulerAngles(), {45, 0, 0});
  EXPECT_NEAR(eye.transform().right().y, 0.0f, 1e-5f) << "world up keeps the horizon level";

  // A world-space yaw is applied after the existing pitch, which fits the Y-after-X order, so the
  // pitch still reads 45.
  eye.transform().rotate({0, 90, 0}, engine::Space::World);
  expectNear(eye.transform().eulerAngles(), {45, 90, 0});

  auto& arm = w.world.createObject("Arm", &eye.transform());
  auto& hand = w.world.createObject("Hand", &arm.transform());
  EXPECT_EQ(eye.transform().find("Arm/Hand"), &hand.transform());
  EXPECT_EQ(eye.transform().child(0), &arm.transform());
  EXPECT_EQ(eye.transform().find("Arm/Foot"), nullptr);
  EXPECT_EQ(hand.path(), "/eye/Arm/Hand");
}

}  // namespace
