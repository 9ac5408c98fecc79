/*
 * Checks a camera rig that keeps its object at a set distance from an anchor, turned by yaw and
 * pitch, and facing it. The fixture places a truck and a rig and runs one world step, so every rig
 * test begins with the camera already in orbit. Pointer and zoom input is only queued by the tests
 * and reaches the rig in the next step, so each check on yaw, pitch or distance has to follow a
 * step. The last test needs no rig and checks how a camera turns screen points into rays.
 */
#include "engine/render/orbit_camera_rig.h"

#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using engine::PointerEvent;
using engine::Vec2;
using engine::Vec3;

struct RigFixture : ::testing::Test {
  testing_support::TestWorld w;
  engine::GameObject& truck = w.world.createObject("Truck");
  engine::GameObject& cam = w.world.createObject("VehicleCam");
  engine::OrbitCameraRig* rig = nullptr;

  void SetUp() override {
    truck.transform().setLocalPosition({10, 0, 5});
    rig = cam.addComponent<engine::OrbitCameraRig>();
    // Zero turns smoothing off, so one step is enough to reach the exact orbit position. With the
    // zero offset below, the orbit centre is the anchor itself and distanceToTruck() can be
    // compared directly with the rig's distance.
    rig->followSharpness = 0.0f;
    rig->targetOffset = Vec3(0.0f);
    rig->distance = 10.0f;
    rig->pitch = 30.0f;
    rig->yaw = 0.0f;
    rig->setAnchor(&truck.transform());
    // Places the camera before the test body runs; the destroyed-anchor test reads its position
    // without stepping first.
    w.step();
  }
  float distanceToTruck() const { return glm::distance(cam.transform().position(), truck.transform().position()); }
  void pointer(PointerEvent::Phase phase, std::int64_t id, Vec2 pos) { w.world.input().queuePointer({phase, id, pos}); }
};

TEST_F(RigFixture, OrbitsAndLooksAtTheAnchor) {
  EXPECT_NEAR(distanceToTruck(), 10.0f, 1e-3f);
  const Vec3 toTruck = glm::normalize(truck.transform().position() - cam.transform().position());
  // A dot product above 0.9999 allows less than one degree between the view direction and the
  // truck.
  EXPECT_GT(glm::dot(cam.transform().forward(), toTruck), 0.9999f);
  EXPECT_GT(cam.transform().position().y, truck.transform().position().y);  // looks down at it
}

TEST_F(RigFixture, FollowsTheAnchorAndSwitchesToANewOne) {
  truck.transform().setLocalPosition({-20, 0, 40});
  w.step();
  EXPECT_NEAR(distanceToTruck(), 10.0f, 1e-3f);
  auto& ship = w.world.createObject("Ship");
  ship.transform().setLocalPosition({100, 0, 100});
  rig->followSharpness = 2.0f;  // even a smoothed rig jumps to a new anchor
  rig->setAnchor(&ship.transform());
  w.step();
  // The ship is about 134 units from the truck, so a rig that eased towards it would still be far
  // off after this single step.
  EXPECT_NEAR(glm::distance(cam.transform().position(), ship.transform().position()), 10.0f, 1e-3f);
  EXPECT_EQ(rig->getAnchor(), &ship.transform());
}

TEST_F(RigFixture, ADestroyedAnchorLeavesTheCameraWhereItIs) {
  // Saved because the truck reference must not be used once the object is destroyed, which rules
  // out distanceToTruck() below.
  const Vec3 before = cam.transform().position();
  w.world.destroy(truck);
  w.step(2);
  EXPECT_EQ(rig->getAnchor(), nullptr);
  EXPECT_NEAR(glm::distance(cam.transform().position(), before), 0.0f, 1e-3f);
}

TEST_F(RigFixture, DragOrbitsAndPitchIsClamped) {
  pointer(PointerEvent::Phase::Down, 0, {100, 100});
  pointer(PointerEvent::Phase::Move, 0, {140, 100});
  w.step();
  // The pointer moved from x = 100 to x = 140 and yaw began at 0, so yaw is exactly 40 pixels'
  // worth.
  EXPECT_NEAR(rig->yaw, 40.0f * rig->orbitSpeed, 1e-4f);
  EXPECT_NEAR(distanceToTruck(), 10.0f, 1e-3f);
  pointer(PointerEvent::Phase::Move, 0, {140, -5000});
  w.step();
  EXPECT_FLOAT_EQ(rig->pitch, rig->maxPitch);
  pointer(PointerEvent::Phase::Up, 0, {140, -5000});
  // If the rig still tracked the released pointer, this jump of 5000 pixels the other way would
  // pull the pitch off its maximum.
  pointer(PointerEvent::Phase::Move, 0, {0, 0});  // a hover move after release does nothing
  w.step();
  EXPECT_FLOAT_EQ(rig->pitch, rig->maxPitch);
}

TEST_F(RigFixture, ScrollAndPinchZoomWithinLimits) {
  w.world.input().queueZoom(2.0f);
  w.step();
  EXPECT_NEAR(rig->distance, 10.0f - 2.0f * rig->zoomSpeed, 1e-4f);
  w.world.input().queueZoom(100.0f);
  w.step();
  EXPECT_FLOAT_EQ(rig->distance, rig->minDistance);

  // Back to a known distance, as the zoom above ended at the minimum. The finger gap grows from
  // 100 to 200 pixels, so 10 * 100 / 200 gives 5.
  rig->distance = 10.0f;
  pointer(PointerEvent::Phase::Down, 1, {100, 100});
  pointer(PointerEvent::Phase::Down, 2, {200, 100});
  pointer(PointerEvent::Phase::Move, 2, {300, 100});  // fingers twice as far apart: half the distance
  w.step();
  EXPECT_NEAR(rig->distance, 5.0f, 1e-3f);
  EXPECT_FLOAT_EQ(rig->yaw, 0.0f);  // a pinch is not a drag
}

TEST_F(RigFixture, InputCanBeSwitchedOff) {
  rig->inputEnabled = false;
  w.world.input().queueZoom(2.0f);
  pointer(PointerEvent::Phase::Down, 0, {100, 100});
  pointer(PointerEvent::Phase::Move, 0, {300, 100});
  w.step();
  EXPECT_FLOAT_EQ(rig->distance, 10.0f);
  EXPECT_FLOAT_EQ(rig->yaw, 0.0f);
}

}  // namespace

namespace {

TEST_F(RigFixture, PointersOwnedByTheUiDoNotOrbit) {
  engine::PointerOwnership owner;
  owner.onUi = [](std::int64_t id) { return id == 7; };
  w.world.provide(owner);
  pointer(PointerEvent::Phase::Down, 7, {100, 100});  // on a drive button
  pointer(PointerEvent::Phase::Move, 7, {300, 100});
  w.step();
  EXPECT_FLOAT_EQ(rig->yaw, 0.0f);
  // Finger 7 is still down, so a rig that counted it would see two fingers and take this for a
  // pinch. Only the 40 pixels of finger 8 may show up in yaw.
  pointer(PointerEvent::Phase::Down, 8, {500, 100});  // a second finger on the world
  pointer(PointerEvent::Phase::Move, 8, {540, 100});
  w.step();
  EXPECT_NEAR(rig->yaw, 40.0f * rig->orbitSpeed, 1e-4f);
}

TEST(Camera, ScreenRayThroughTheCentreIsTheForwardAxis) {
  testing_support::TestWorld w;
  auto& go = w.world.createObject("Cam");
  go.transform().setLocalPosition({1, 2, 3});
  go.transform().setLocalEulerAngles({20.0f, 45.0f, 0.0f});
  auto* cam = go.addComponent<engine::Camera>();
  Vec3 origin, dir;
  cam->screenRay({640, 360}, {1280, 720}, origin, dir);
  EXPECT_GT(glm::dot(dir, go.transform().forward()), 0.9999f);
  EXPECT_LT(glm::distance(origin, go.transform().position()), cam->nearClipPlane * 1.2f);
  cam->screenRay({1280, 360}, {1280, 720}, origin, dir);  // the right edge looks to the right
  // The dot product is the sine of the angle away from forward, so 0.3 asks for a little over 17
  // degrees.
  EXPECT_GT(glm::dot(dir, go.transform().right()), 0.3f);
}

}  // namespace
