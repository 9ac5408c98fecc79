// The shared easing and wrapping helpers against worked values.
#include "engine/core/gameplay_math.h"
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;

// Each row pairs a computed value with one worked out by hand. A negative input to repeat wraps
// upwards (-1 in length 3 gives 2), and a zero length must give 0 instead of a NaN. deltaAngle of
// a half turn comes out as +180, while lerpAngle may leave the 0 to 360 range: half of the 20
// degree arc from 350 is 360, not 0.
TEST(GameplayMath, ScalarHelpers) {
  struct Case {
    const char* what;
    float got;
    float want;
  };
  const Case cases[] = {
      {"clamp01 below", clamp01(-0.5f), 0.0f},
      {"clamp01 above", clamp01(1.5f), 1.0f},
      {"lerp clamps t", lerp(2.0f, 4.0f, 3.0f), 4.0f},
      {"repeat negative", repeat(-1.0f, 3.0f), 2.0f},
      {"repeat past length", repeat(7.5f, 3.0f), 1.5f},
      {"repeat zero length", repeat(5.0f, 0.0f), 0.0f},
      {"deltaAngle across the seam", deltaAngle(350.0f, 10.0f), 20.0f},
      {"deltaAngle half turn", deltaAngle(0.0f, 180.0f), 180.0f},
      {"lerpAngle short arc", lerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
      {"moveTowards capped", moveTowards(0.0f, 10.0f, 3.0f), 3.0f},
      {"moveTowards backwards", moveTowards(0.0f, -10.0f, 3.0f), -3.0f},
      {"moveTowards never past", moveTowards(9.0f, 10.0f, 3.0f), 10.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
  EXPECT_FLOAT_EQ(moveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 4.0f).z, 4.0f);
}

// The velocity is passed by reference and carried from call to call, so the second step starts at
// about 7.78 and covers more ground than the first. A caller has to keep one velocity variable per
// smoothed value.
TEST(GameplayMath, SmoothDampFollowsTheSpringAndNeverOvershoots) {
  float v = 0.0f;
  float x = smoothDamp(0.0f, 10.0f, v, 0.3f, 0.02f);
  EXPECT_NEAR(x, 0.0795709f, 1e-5f);
  EXPECT_NEAR(v, 7.7807287f, 1e-4f);
  x = smoothDamp(x, 10.0f, v, 0.3f, 0.02f);
  EXPECT_NEAR(x, 0.2947231f, 1e-5f);
  EXPECT_NEAR(v, 13.621441f, 1e-3f);

  // A step long enough to cross the target stops on it with no velocity left.
  v = 100.0f;
  EXPECT_EQ(smoothDamp(9.9f, 10.0f, v, 0.3f, 0.5f), 10.0f);
  EXPECT_EQ(v, 0.0f);

  // A paused frame changes nothing.
  v = 5.0f;
  EXPECT_EQ(smoothDamp(3.0f, 10.0f, v, 0.3f, 0.0f), 3.0f);
  EXPECT_EQ(v, 5.0f);
}

// The short way from 350 to 10 is +20 degrees, twice the distance of the scalar case above, so the
// first step is 2 * 0.0795709 = 0.159142. A positive velocity confirms that the turn goes up
// through 360 and not back down.
TEST(GameplayMath, SmoothDampAngleTakesTheShortArcThroughTheSeam) {
  float v = 0.0f;
  const float yaw = smoothDampAngle(350.0f, 10.0f, v, 0.3f, 0.02f);
  EXPECT_NEAR(yaw, 350.159142f, 1e-3f);
  EXPECT_GT(v, 0.0f);
}

// A quaternion and its negation are the same rotation, so a blend that ignored the sign could go
// the long way round. Both b and -b are tried for that reason. From 10 to -10 degrees, a quarter
// of the way is 10 - 0.25 * 20 = 5.
TEST(GameplayMath, RotationInterpolationTakesTheShorterWay) {
  const Quat a = quatFromEuler({0, 10, 0});
  const Quat b = quatFromEuler({0, 350, 0});
  for (const Quat& q : {nlerp(a, -b, 0.5f), slerp(a, -b, 0.5f)}) {
    EXPECT_NEAR(wrapAngle180(eulerFromQuat(q).y), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec4(q.x, q.y, q.z, q.w)), 1.0f, 1e-5f);
  }
  EXPECT_NEAR(wrapAngle180(eulerFromQuat(slerp(a, b, 0.25f)).y), 5.0f, 1e-3f);
  EXPECT_NEAR(wrapAngle180(eulerFromQuat(nlerp(a, b, 2.0f)).y), -10.0f, 1e-3f);  // t clamped
}

// Reseeding has to wipe out the effect of the earlier seed, so b starts from 7 on purpose. The
// upper bound of a float range is exclusive, except that equal bounds return that value.
TEST(RandomSource, TheSameSeedReplaysTheSameSequence) {
  Random a(42);
  Random b(7);
  b.reseed(42);
  for (int i = 0; i < 100; ++i) {
    const float x = a.range(-2.0f, 3.0f);
    ASSERT_EQ(x, b.range(-2.0f, 3.0f));
    ASSERT_GE(x, -2.0f);
    ASSERT_LT(x, 3.0f);
  }
  EXPECT_EQ(a.range(1.0f, 1.0f), 1.0f);
  EXPECT_EQ(a.rangeInt(4, 4), 4);
}

}  // namespace
