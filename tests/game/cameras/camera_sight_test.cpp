// The sight keeper on the driving camera: the mixer truck scrapes along a tall wall, drives under
// a low bridge and into the corner a ruin makes with the wall, with the camera set to look from
// the wall's side. In every frame the truck is on screen with nothing solid (and not faded)
// between it and the camera, and the camera's near plane is inside no collider. Without the
// sight keeper the same drive loses the truck.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/orbit_camera_rig.h"
#include "game/cameras/camera_sight.h"
#include "game/cameras/sight_lines.h"
#include "tests/game/cameras/sight_check.h"
#include "tests/support/sandbox.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace {

// Throttle on, a touch of right steer into the wall, on until the truck is pressed into the
// ruin's corner for three seconds.
constexpr const char* kDrive = R"(actions:
  - {at: 0, axis: Vertical, value: 1, for: 14}
  - {at: 0.3, axis: Horizontal, value: 0.4, for: 0.8}
  - {at: 3, axis: Horizontal, value: 0.15, for: 11}
)";
constexpr double kDriveSeconds = 14.0;

void setUp(testing_support::Sandbox& s, bool keeper) {
  ASSERT_TRUE(s.load("sandbox/camera_sight"));
  // Seen from behind and to the right: the wall's side, where the camera would stand in it.
  s.object("/VehicleCam").getComponent<engine::OrbitCameraRig>()->yaw = -50.0f;
  s.object("/VehicleCam").getComponent<game::CameraSight>()->setEnabled(keeper);
  s.script(kDrive);
}

TEST(CameraSight, TheTruckStaysInSightAlongAWallUnderABridgeAndInARuinsCorner) {
  testing_support::Sandbox s;
  setUp(s, true);
  int frames = 0, pulled = 0;
  float furthest = 0.0f;
  for (; frames < static_cast<int>(kDriveSeconds * 60.0); ++frames) {
    s.step();
    const sight_check::Look l = sight_check::look(s, "/VehicleCam", s.object("/Mixture"));
    const engine::Vec3 at = s.position("/Mixture");
    ASSERT_TRUE(l.onScreen) << "frame " << frames << ", truck at z " << at.z;
    ASSERT_TRUE(l.clear) << "frame " << frames << ", truck at z " << at.z << ": " << l.blocker << " in the way";
    ASSERT_TRUE(l.nearPlaneFree) << "frame " << frames << ", truck at z " << at.z << ": the camera is in " << l.blocker << " at " << s.position("/VehicleCam").x << " " << s.position("/VehicleCam").y << " " << s.position("/VehicleCam").z << " truck x " << at.x;
    if (s.object("/VehicleCam").getComponent<game::CameraSight>()->pulledIn() > 0.5f) ++pulled;
    furthest = std::max(furthest, at.z);
  }
  // The drive went where it should: past the bridge into the corner, the camera pulled in on the way.
  EXPECT_GT(furthest, 80.0f);
  EXPECT_GT(pulled, 120);
}

TEST(CameraSight, WithoutItTheSameDriveLosesTheTruck) {
  testing_support::Sandbox s;
  setUp(s, false);
  int lost = 0;
  for (int frame = 0; frame < static_cast<int>(kDriveSeconds * 60.0); ++frame) {
    s.step();
    const sight_check::Look l = sight_check::look(s, "/VehicleCam", s.object("/Mixture"));
    if (!l.clear || !l.nearPlaneFree) ++lost;
  }
  EXPECT_GT(lost, 60);
}

// Pressed into the corner with the throttle held, the truck still backs out.
TEST(CameraSight, ATruckWedgedInTheCornerBacksOut) {
  testing_support::Sandbox s;
  setUp(s, true);
  s.advance(kDriveSeconds);
  const engine::Vec3 wedged = s.position("/Mixture");
  ASSERT_GT(wedged.z, 80.0f);
  s.script("actions: [{at: 0, axis: Vertical, value: -1, for: 3}]");
  s.advance(3.0);
  EXPECT_GT(glm::distance(s.position("/Mixture"), wedged), 5.0f);
}

// A faded wall comes back solid once the truck has driven clear of it.
TEST(CameraSight, AFadedPieceComesBackWhenTheWayIsClear) {
  testing_support::Sandbox s;
  ASSERT_TRUE(s.load("sandbox/camera_sight"));
  auto* sight = s.object("/VehicleCam").getComponent<game::CameraSight>();
  auto* deck = s.object("/Bridge/Deck").getComponent<engine::MeshRenderer>();
  // The deck between camera and truck: only fading can show the truck once the camera is held
  // far out and may not come in.
  sight->closest = 40.0f;
  const engine::Material* own = deck->material.get();
  s.script("actions: [{at: 0, axis: Vertical, value: 1, for: 5.2}]");
  bool faded = false;
  for (int i = 0; i < 6 * 60; ++i) {
    s.step();
    faded = faded || sight->opacity(*deck) < 0.5f;
  }
  EXPECT_TRUE(faded);
  s.script("actions: [{at: 0, axis: Vertical, value: 1, for: 4}]");
  s.advance(6.0);
  EXPECT_EQ(sight->opacity(*deck), 1.0f);
  EXPECT_EQ(deck->material.get(), own) << "its own material is back";
}

}  // namespace
