/*
 * Drives a four-wheeled car on flat ground through input axes and checks where it goes and how
 * fast. SetUp builds the car and lets it settle, so a test starts from rest on the springs. A held
 * axis keeps its value across steps until it is set again, and the controller turns it into motion
 * as the world steps. Limits and brake settings are written straight to the controller's fields
 * before the input they affect.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

struct Cars : PhysicsFixture {
  GameObject* car = nullptr;
  std::vector<GameObject*> wheels;
  // Its address serves as the id, so a later hold() on an axis replaces the earlier value; the
  // number itself is unused.
  int source = 0;  // our input source id

  void SetUp() override {
    ground();
    car = &w.world.createObject("Car");
    car->transform().setPosition({0, 1.0f, 0});
    car->addComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4.0f});
    car->addComponent<RigidBody>()->setMass(800.0f);
    auto* cc = car->addComponent<CarController>();
    const Vec3 mounts[] = {{-0.9f, -0.4f, 1.4f}, {0.9f, -0.4f, 1.4f}, {-0.9f, -0.4f, -1.4f}, {0.9f, -0.4f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      GameObject& wheel = w.world.createObject("Wheel" + std::to_string(i), &car->transform());
      wheel.transform().setLocalPosition(mounts[i]);
      wheels.push_back(&wheel);
      // Wheels 0 and 1 sit at the front (z = +1.4) and get the first flag; wheels 2 and 3 sit at
      // the rear and get the second.
      cc->wheels.push_back(CarWheel{Ref<Transform>(wheel.transform()), i < 2, i >= 2});
    }
    seconds(1.0);  // settles on its springs
  }
  CarController& controller() { return *car->getComponent<CarController>(); }
  void hold(const char* axis, float value) { w.world.input().setAxis(axis, &source, value); }
};

TEST_F(Cars, DrivesForwardUnderVertical) {
  const Vec3 start = car->transform().position();
  EXPECT_GT(start.y, 0.3f);  // held up by its wheels, not lying on the ground
  hold("Vertical", 1.0f);
  seconds(3.0);
  const Vec3 p = car->transform().position();
  EXPECT_GT(p.z - start.z, 5.0f);
  EXPECT_NEAR(p.x, start.x, 0.5f);
  EXPECT_GT(controller().speed(), 2.0f);
  // The visual wheels came along, on their own side of the car.
  EXPECT_NEAR(wheels[0]->transform().position().z - p.z, 1.4f, 0.2f);
  EXPECT_NEAR(wheels[1]->transform().position().x - p.x, 0.9f, 0.1f);
}

TEST_F(Cars, StaysPutWithCanControlOff) {
  controller().canControl = false;
  const Vec3 start = car->transform().position();
  hold("Vertical", 1.0f);
  hold("Horizontal", 1.0f);
  seconds(3.0);
  EXPECT_LT(glm::length(car->transform().position() - start), 0.1f);
  EXPECT_EQ(controller().throttle(), 0.0f);

  // Both axes are still held, so control alone was missing. The car now drives a curve, hence a
  // distance check and not one along z.
  controller().canControl = true;  // given back, it drives again
  seconds(2.0);
  EXPECT_GT(glm::length(car->transform().position() - start), 1.0f);
}

TEST_F(Cars, PositiveHorizontalSteersToTheRight) {
  hold("Vertical", 1.0f);
  hold("Horizontal", 1.0f);
  const Vec3 start = car->transform().position();
  seconds(3.0);
  EXPECT_GT(car->transform().position().x - start.x, 1.0f);
}

TEST_F(Cars, SpeedLimitsHoldForwardAndInReverse) {
  controller().maxSpeed = 4.0f;
  controller().maxReverseSpeed = 2.0f;
  hold("Vertical", 1.0f);
  seconds(6.0);
  EXPECT_NEAR(controller().speed(), 4.0f, 0.3f);
  // Speed is signed. The car must first lose its forward 4 m/s before it can settle at -2, so this
  // leg runs longer.
  hold("Vertical", -1.0f);
  seconds(8.0);
  EXPECT_NEAR(controller().speed(), -2.0f, 0.3f);
}

/// Metres the car rolls in 4 s after 3 s of full throttle are let go.
float rollAfterRelease(Cars& t, float idleBrake) {
  t.controller().idleBrakeForce = idleBrake;
  t.hold("Vertical", 1.0f);
  t.seconds(3.0);
  // Guards the measurement: a car that had barely moved would also roll a short way and pass the
  // idle brake test.
  EXPECT_GT(t.controller().speed(), 4.0f);
  t.hold("Vertical", 0.0f);
  const Vec3 released = t.car->transform().position();
  t.seconds(4.0);
  return glm::length(t.car->transform().position() - released);
}

TEST_F(Cars, ReleasedCarCoastsWithoutIdleBrake) { EXPECT_GT(rollAfterRelease(*this, 0.0f), 8.0f); }

TEST_F(Cars, IdleBrakeStopsAReleasedCarWithinAFewMetres) {
  const float rolled = rollAfterRelease(*this, 60.0f);
  EXPECT_LT(rolled, 6.0f);
  // The lower bound rules out a car that stops dead on release; braking has to take some distance.
  EXPECT_GT(rolled, 0.5f);
}

}  // namespace
}  // namespace physics_test
