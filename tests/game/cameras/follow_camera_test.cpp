// The follow camera: distance and walls, the yaw spring through the 0/360 seam, the view
// cycle and a paused game; the look-at arrow.
#include "engine/core/gameplay_math.h"
#include "engine/core/math.h"
#include "game/cameras/follow_camera.h"
#include "game/cameras/lookat_targ.h"
#include "tests/support/sandbox.h"
#include "tests/support/yaml_world.h"

#include <glm/glm.hpp>

#include <cmath>

namespace {

// Target and camera both start at yaw 350, and the camera's pitch equals the Angle field, so a
// test starts with nothing to ease. The wall is 0.2 thick and on layer 8; the line-of-sight rows
// depend on both numbers.
constexpr const char* kScene = R"(objects:
  - name: Target
    transform: {position: [0, 0, 0], rotation: [0, 350, 0]}
  - name: Camera
    transform: {rotation: [20, 350, 0]}
    components:
      - type: FollowCamera
        fields: {target: /Target, distance: 5, height: 1, Angle: 20, cameraSwitchView: [/View1, /View2, /View3]}
  - name: View1
    transform: {position: [10, 5, 0], rotation: [0, 90, 0]}
  - name: View2
    transform: {position: [0, 5, 10]}
  - name: View3
    transform: {position: [-10, 5, 0]}
  - name: Wall
    layer: 8
    transform: {position: [0, 0, 0]}
    components:
      - type: BoxCollider
        fields: {size: [20, 20, 0.2]}
)";

// Loads the scene anew for each test. The two pointers belong to the world inside s and are good
// only as long as it is. A scene that fails to load ends SetUp with a fatal failure, and the test
// body is then not run.
class FollowCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto error = testing_support::loadYaml(s, kScene);
    ASSERT_FALSE(error) << error->text();
    camera = s.world.find("/Camera")->getComponent<game::FollowCamera>();
    target = &s.world.find("/Target")->transform();
  }
  // The yaw as the transform gives it. Tests that follow it across 0/360 wrap it to -180..180
  // first.
  float cameraYaw() { return camera->transform().eulerAngles().y; }
  // The pivot is 1 above the target, the same 1 as the scene's height field; change them together.
  float distanceToPivot() {
    return glm::length(camera->transform().position() - (target->position() + engine::Vec3{0, 1, 0}));
  }
  /// Moves the wall to `behind` units behind the pivot along the camera's line.
  void wallBehind(float behind) {
    // Target and camera are put at yaw 0 so the line behind the pivot is known beforehand:
    // straight back, tilted by the pitch of 20. The wall is placed from a pivot at (0, 1, 0), so
    // the target must still be at the origin.
    target->setEulerAngles({0, 0, 0});
    camera->transform().setEulerAngles({20, 0, 0});
    const engine::Vec3 direction = engine::quatFromEuler({20, 0, 0}) * engine::Vec3{0, 0, -1};
    engine::Transform& wall = s.world.find("/Wall")->transform();
    // The position is the wall's centre, half its 0.2 thickness beyond the near face: for 2.0 the
    // centre goes to 2.1.
    wall.setPosition(engine::Vec3{0, 1, 0} + direction * (behind + 0.1f));  // its near face at `behind`
    // Turned to stand square to the line, so the camera's line meets the near face at exactly the
    // distance asked for.
    wall.setRotation(engine::quatFromEuler({20, 0, 0}));
  }

  testing_support::Sandbox s;
  game::FollowCamera* camera = nullptr;
  engine::Transform* target = nullptr;
};

// 5 is the distance from the scene when nothing is in the way, and 2 is where the wall's near face
// stands. The last row has a mask that is not empty but lacks layer 8, which shows that the layer
// decides and not merely a mask being set.
TEST_F(FollowCameraTest, LineOfSight) {
  struct Case {
    const char* name;
    std::vector<int> mask;
    float expected;
  };
  for (const Case& c : {Case{"empty mask: the wall is ignored", {}, 5.0f}, Case{"wall on a masked layer", {8}, 2.0f},
                        Case{"mask without the wall's layer", {3}, 5.0f}}) {
    SCOPED_TRACE(c.name);
    // One bit stands for one layer, so layer 8 sets 1 << 8 = 256. The rows share one camera, and
    // without this reset layer 8 would still be set in the third row.
    camera->lineOfSightMask.bits = 0;
    for (int layer : c.mask) camera->lineOfSightMask.bits |= 1u << layer;
    wallBehind(2.0f);
    s.step(2);
    EXPECT_NEAR(distanceToPivot(), c.expected, 0.02f);
    // Two unit vectors have a dot product of 1 only when they point the same way.
    const engine::Vec3 toPivot = glm::normalize(target->position() + engine::Vec3{0, 1, 0} - camera->transform().position());
    EXPECT_NEAR(glm::dot(toPivot, camera->transform().forward()), 1.0f, 1e-4f) << "looks straight at the pivot";
  }
}

// The short way is 20 degrees, the long way 340. Wrapped, the yaw starts at -10 and may only rise
// to 10; a turn the long way would fall below the previous value in its first frames, and an
// overshoot would pass the upper bound.
TEST_F(FollowCameraTest, YawEasesTheShortWayThroughTheSeamWithPitchFixed) {
  // Target at 350, turning to 10: the camera must pass 0, never go down through 180.
  target->setEulerAngles({15, 10, 30});  // the target's pitch and roll are ignored
  // Wrapping turns 350 into -10, so the path has no jump at 0 and frames can be compared directly.
  float previous = engine::wrapAngle180(cameraYaw());
  for (int frame = 0; frame < 120; ++frame) {
    s.step();
    const float yaw = engine::wrapAngle180(cameraYaw());
    EXPECT_GE(yaw, previous - 1e-3f) << "frame " << frame;
    EXPECT_LE(yaw, 10.0f + 1e-3f);
    previous = yaw;
  }
  EXPECT_NEAR(previous, 10.0f, 0.05f);
  EXPECT_NEAR(camera->transform().eulerAngles().x, 20.0f, 1e-3f);
  EXPECT_NEAR(engine::wrapAngle180(camera->transform().eulerAngles().z), 0.0f, 1e-3f);
}

// Mode 0 is following and modes 1 to 3 are the entries of cameraSwitchView in order, so the fourth
// press wraps round to 0.
TEST_F(FollowCameraTest, ThreeViewsFourPressesBackToFollow) {
  std::vector<int> modes;
  for (int press = 0; press < 4; ++press) {
    camera->CameraSwitch();
    modes.push_back(camera->mode());
  }
  EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 0}));

  camera->CameraSwitch();  // view 1: the position jumps, the rotation converges
  s.step();
  EXPECT_NEAR(glm::length(camera->transform().position() - engine::Vec3{10, 5, 0}), 0.0f, 1e-4f);
  const engine::Quat viewRotation = engine::quatFromEuler({0, 90, 0});
  // A quaternion and its negative are the same rotation, hence the absolute value. The gap is 0
  // when the rotations agree; one step after the switch it must still be open, while the position
  // is already there.
  const float firstGap = 1.0f - std::abs(glm::dot(camera->transform().rotation(), viewRotation));
  EXPECT_GT(firstGap, 1e-4f);
  s.advance(2.0);
  EXPECT_LT(1.0f - std::abs(glm::dot(camera->transform().rotation(), viewRotation)), 1e-5f);

  // The camera is in mode 1 here, so the press must bring it back to 0 and not merely leave it
  // there.
  camera->cameraSwitchView.clear();
  camera->CameraSwitch();
  EXPECT_EQ(camera->mode(), 0) << "with no views the button stays in follow mode";
}

// Both halves pause during a turn: three steps into a yaw change from 350 to 90, then one step
// into the turn towards View1. Thirty paused steps must not move either, so frames alone may not
// drive the easing.
TEST_F(FollowCameraTest, APausedGameFreezesYawAndViewRotation) {
  target->setEulerAngles({0, 90, 0});
  s.step(3);
  const float yaw = cameraYaw();
  s.world.setTimeScale(0.0f);
  s.step(30);
  EXPECT_FLOAT_EQ(cameraYaw(), yaw);

  s.world.setTimeScale(1.0f);
  camera->CameraSwitch();
  s.step();
  const engine::Quat r = camera->transform().rotation();
  s.world.setTimeScale(0.0f);
  s.step(30);
  EXPECT_FLOAT_EQ(std::abs(glm::dot(camera->transform().rotation(), r)), 1.0f);
}

// Bay is straight along x from the arrow and at the same height, so facing it is yaw 90 with no
// pitch. The arrow starts at 45 so that an untouched rotation can be told from both 0 and the
// answer.
TEST(LookatTargTest, FacesItsTargetOnceOneIsSet) {
  testing_support::Sandbox s;
  ASSERT_FALSE(testing_support::loadYaml(s, R"(objects:
  - name: Arrow
    transform: {position: [0, 3, 0], rotation: [0, 45, 0]}
    components: [{type: LookatTarg}]
  - name: Bay
    transform: {position: [10, 3, 0]}
)"));
  auto* arrow = s.world.find("/Arrow")->getComponent<game::LookatTarg>();
  s.step(2);
  EXPECT_NEAR(arrow->transform().eulerAngles().y, 45.0f, 1e-3f) << "no target: unchanged";
  arrow->Target = &s.world.find("/Bay")->transform();
  s.step();
  EXPECT_NEAR(arrow->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_NEAR(arrow->transform().up().y, 1.0f, 1e-4f) << "world up stays up";
}

// A guide arrow seen from a chase camera: level and turned to the target, tipped up when the
// way leads away from the camera and down when it comes back past it, so it never points
// straight at the camera or at its machine; without a lean it faces the target exactly.
TEST(LookatTargTest, ALeaningArrowShowsTheWayAsSeenFromTheCamera) {
  struct Case {
    float lean;
    engine::Vec3 target;
    float pitch, yaw;  // pitch positive down
  };
  const Case cases[] = {
      {0.0f, {0, 0, 2}, 56.31f, 0.0f},     // exactly at the target, steeply down at the truck
      {45.0f, {0, 0, 30}, -45.0f, 0.0f},   // far ahead of the truck: up, away from the camera
      {45.0f, {0, 0, 2}, 0.0f, 0.0f},      // close below: flat, along the ground
      {45.0f, {0, 0, -30}, 0.0f, 180.0f},  // far behind, past the camera: flat, back along the ground
      {45.0f, {6, 3, 0}, 0.0f, 90.0f},     // to the side: level, seen at full length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lean " << c.lean << ", target " << c.target.x << " " << c.target.y << " " << c.target.z);
    testing_support::Sandbox s;
    ASSERT_FALSE(testing_support::loadYaml(s, R"(objects:
  - name: Arrow
    transform: {position: [0, 3, 0]}
    components: [{type: LookatTarg}]
  - name: Bay
  - name: Off
    active: false
    components: [{type: Camera, fields: {depth: 5}}]
  - name: Chase
    transform: {position: [0, 4, -15]}
    components: [{type: Camera}]
)"));
    auto* arrow = s.world.find("/Arrow")->getComponent<game::LookatTarg>();
    arrow->lean = c.lean;
    s.world.find("/Bay")->transform().setPosition(c.target);
    arrow->Target = &s.world.find("/Bay")->transform();
    s.step();
    const engine::Vec3 f = arrow->transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(-f.y, std::hypot(f.x, f.z))), c.pitch, 0.05f);
    EXPECT_NEAR(engine::wrapAngle360(glm::degrees(std::atan2(f.x, f.z))), c.yaw, 0.05f);
    EXPECT_NEAR(arrow->transform().right().y, 0.0f, 1e-4f) << "no roll";
  }
}

// A target that passes behind swings the arrow round through the side, never flipping it.
TEST(LookatTargTest, ALeaningArrowSwingsRoundToATargetBehind) {
  testing_support::Sandbox s;
  ASSERT_FALSE(testing_support::loadYaml(s, R"(objects:
  - name: Arrow
    transform: {position: [0, 3, 0]}
    components: [{type: LookatTarg, fields: {lean: 45, turnSpeed: 240}}]
  - name: Bay
    transform: {position: [0, 0, 30]}
  - name: Chase
    transform: {position: [0, 4, -15]}
    components: [{type: Camera}]
)"));
  auto* arrow = s.world.find("/Arrow")->getComponent<game::LookatTarg>();
  arrow->Target = &s.world.find("/Bay")->transform();
  s.step();
  s.world.find("/Bay")->transform().setPosition({0, 0, -30});
  s.step(15);  // a quarter second: 60 degrees round
  const engine::Vec3 f = arrow->transform().forward();
  EXPECT_NEAR(std::abs(glm::degrees(std::atan2(f.x, f.z))), 60.0f, 1.0f);
  EXPECT_NEAR(f.y, 0.0f, 1e-4f) << "flat while the way leads back";
  s.step(45);
  EXPECT_NEAR(std::abs(glm::degrees(std::atan2(arrow->transform().forward().x, arrow->transform().forward().z))), 180.0f, 0.5f);
}

// Along a loop of roads: the arrow of a truck driving the loop leads on round it to a target
// behind or round a corner, and straight to one a short way ahead.
TEST(LookatTargTest, ARoutedArrowLeadsAlongTheLoop) {
  struct Case {
    const char* name;
    engine::Vec3 target;
    float truckYaw;
    engine::Vec3 aim;
    engine::Vec3 truck{10, 0, 0};
  };
  // The loop: east along z 0 to x 50, south to z -50, west to x 0, north again.
  const Case cases[] = {
      {"a short way ahead: the target", {18, 0, 0}, 90.0f, {18, 0, 0}},
      {"far ahead on the same road: along it", {45, 0, 0}, 90.0f, {24, 0, 0}},
      {"round the corner, past the block: on along the road first", {50, 0, -30}, 90.0f, {24, 0, 0}},
      {"behind: on round the loop", {2, 0, 0}, 90.0f, {24, 0, 0}},
      {"driving the loop the other way: that way round", {50, 0, -30}, 270.0f, {0, 0, -4}},
      {"off the loop: straight at it", {25, 0, 40}, 90.0f, {25, 0, 40}},
      {"past the corner, still heading on: back round it", {20, 0, -50}, 80.0f, {50, 0, -14}, {54, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Sandbox s;
    ASSERT_FALSE(testing_support::loadYaml(s, R"(objects:
  - name: Truck
    transform: {position: [10, 0, 0]}
    children:
      - name: Arrow
        transform: {position: [0, 6, 0]}
        components: [{type: LookatTarg, fields: {lean: 45, lookAhead: 14, route: [/A, /B, /C, /D]}}]
  - {name: A, transform: {position: [50, 0, 0]}}
  - {name: B, transform: {position: [50, 0, -50]}}
  - {name: C, transform: {position: [0, 0, -50]}}
  - {name: D, transform: {position: [0, 0, 0]}}
  - name: Crack
  - name: Chase
    transform: {position: [-5, 6, 0], rotation: [20, 90, 0]}
    components: [{type: Camera}]
)"));
    s.world.find("/Truck")->transform().setPositionAndRotation(c.truck, engine::quatFromEuler({0, c.truckYaw, 0}));
    s.world.find("/Crack")->transform().setPosition(c.target);
    auto* arrow = s.world.find("/Truck/Arrow")->getComponent<game::LookatTarg>();
    arrow->Target = &s.world.find("/Crack")->transform();
    s.step();
    EXPECT_NEAR(arrow->aimPoint().x, c.aim.x, 0.01f);
    EXPECT_NEAR(arrow->aimPoint().z, c.aim.z, 0.01f);
  }
}

}  // namespace
