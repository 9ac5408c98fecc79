// Wheels and drums turn a fixed angle per frame about their own axes, x then y then z, paused
// or not; a point marker starts unassigned.
#include "engine/core/transform.h"
#include "game/machines/ponit.h"
#include "game/machines/wheel_mover.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Builds the rotation from degrees, because angleAxis expects radians.
Quat about(const Vec3& axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }

// With direction 1 each chosen axis turns 10 degrees a frame. The direction multiplies that, so -2
// gives -20, and the time scale has no part in it.
TEST(WheelMover, TurnsPerFrameAboutItsOwnAxesInOrder) {
  struct Case {
    const char* what;
    bool x, y, z;
    float direction;
    float timeScale;
    Quat perFrame;
  };
  const Case cases[] = {
      {"no axis: never turns", false, false, false, 1.0f, 1.0f, Quat(1, 0, 0, 0)},
      {"x then z, each about the axis as it stands", true, false, true, 1.0f, 1.0f,
       about(kRight, 10.0f) * about(kForward, 10.0f)},
      {"all three in order x, y, z", true, true, true, 1.0f, 1.0f,
       about(kRight, 10.0f) * about(kUp, 10.0f) * about(kForward, 10.0f)},
      {"paused game: same per-frame turn", false, true, false, 1.0f, 0.0f, about(kUp, 10.0f)},
      {"direction 0 stops it", true, false, false, 0.0f, 1.0f, Quat(1, 0, 0, 0)},
      {"direction -2: twice as fast the other way", false, false, true, -2.0f, 1.0f, about(kForward, -20.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld w;
    w.world.setTimeScale(c.timeScale);
    GameObject& drum = w.world.createObject("Drum");
    // A start turned by 30 degrees separates the drum's own axes from its parent's, so turning
    // about the wrong set would fail for x and z.
    const Quat start = about(kUp, 30.0f);
    drum.transform().setLocalRotation(start);
    auto* mover = drum.addComponent<game::WheelMover>();
    mover->X = c.x;
    mover->Y = c.y;
    mover->Z = c.z;
    mover->direction = c.direction;
    w.step(3);
    // Multiplying on the right applies each turn about the axes as they stand after the turns
    // before it.
    const Quat expected = start * c.perFrame * c.perFrame * c.perFrame;
    // The sign is dropped because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(glm::dot(drum.transform().localRotation(), expected)), 1.0f, 1e-5f);
  }
}

TEST(Ponit, StartsUnassigned) {
  testing_support::TestWorld w;
  auto* point = w.world.createObject("Point").addComponent<game::Ponit>();
  // The flag is raised before the first step, so the check shows that starting the component
  // clears it.
  point->Assigned = true;
  w.step();
  EXPECT_FALSE(point->Assigned);
}

}  // namespace
