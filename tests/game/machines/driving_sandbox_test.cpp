// Each land machine in its sandbox scene, driven as a player drives it (held axes): full throttle
// moves it forward a plausible distance and it stays upright, a full-lock turn at top speed does
// not tip it, letting go stops it within a few metres, its engine note rises with speed, and with
// the can-control switch off it does not move.
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/physics/car_controller.h"
#include "engine/ui/slider.h"
#include "game/machines/ship_controller.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

struct Machine {
  const char* scene;
  const char* root;
  float minDistance;  // metres in 3 s of full throttle from rest
  float maxDistance;
  float topSpeed;     // metres per second, what it should reach and not pass
};

const Machine kMachines[] = {
    {"sandbox/mixer_truck", "/Mixture", 12.0f, 30.0f, 10.0f},
    {"sandbox/road_roller", "/Roler", 6.0f, 15.0f, 5.0f},
    {"sandbox/paver", "/RoadCreator", 5.0f, 12.0f, 4.0f},
    {"sandbox/crane_truck", "/MobileCrane", 10.0f, 27.0f, 9.0f},
};

class DrivingSandbox : public ::testing::TestWithParam<Machine> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.load(GetParam().scene));
    s.advance(1.0);  // settles on its springs
    root = &s.object(GetParam().root);
    car = root->getComponent<engine::CarController>();
    ASSERT_NE(car, nullptr);
  }
  Vec3 position() const { return root->transform().position(); }
  Vec3 forward() const { return root->transform().forward(); }
  float uprightness() const { return root->transform().up().y; }

  testing_support::Sandbox s;
  engine::GameObject* root = nullptr;
  engine::CarController* car = nullptr;
};

TEST_P(DrivingSandbox, FullThrottleDrivesForwardUpright) {
  const Vec3 start = position();
  const Vec3 ahead = forward();
  auto* engineSound = root->getComponent<engine::AudioSource>();
  ASSERT_NE(engineSound, nullptr);
  const float idlePitch = engineSound->pitch;
  // Scripted as the game's --script plays it: the accelerator held for the whole run.
  s.script("actions: [{at: 0, axis: Vertical, value: 1, for: 20}]");
  s.advance(3.0);
  const float along = glm::dot(position() - start, ahead);
  const float aside = glm::length(position() - start - ahead * along);
  EXPECT_GT(along, GetParam().minDistance);
  EXPECT_LT(aside, 0.3f) << "with the throttle alone it keeps straight (the paver's levels give it no steering)";
  EXPECT_LT(along, GetParam().maxDistance);
  EXPECT_GT(uprightness(), 0.97f);
  s.advance(6.0);
  EXPECT_NEAR(car->speed(), GetParam().topSpeed, 0.6f);
  EXPECT_GT(engineSound->pitch, idlePitch + 0.4f) << "the engine note rises with speed";
}

TEST_P(DrivingSandbox, FullLockAtTopSpeedStaysUprightAndLettingGoStopsIt) {
  s.holdAxis("Vertical", 1.0f);
  s.advance(8.0);
  s.holdAxis("Horizontal", 1.0f);
  float leastUpright = 1.0f;
  for (int i = 0; i < 240; ++i) {
    s.step();
    leastUpright = std::min(leastUpright, uprightness());
  }
  EXPECT_GT(leastUpright, 0.9f);
  s.holdAxis("Horizontal", 0.0f);
  s.advance(2.0);
  s.holdAxis("Vertical", 0.0f);
  const Vec3 released = position();
  s.advance(4.0);
  EXPECT_LT(glm::length(position() - released), 8.0f);
  EXPECT_LT(std::fabs(car->speed()), 0.2f);
}

TEST_P(DrivingSandbox, CanControlOffHoldsItStill) {
  car->canControl = false;
  const Vec3 start = position();
  s.holdAxis("Vertical", 1.0f);
  s.holdAxis("Horizontal", 1.0f);
  s.advance(3.0);
  EXPECT_LT(glm::length(position() - start), 0.2f);
}

INSTANTIATE_TEST_SUITE_P(LandMachines, DrivingSandbox, ::testing::ValuesIn(kMachines),
                         [](const auto& info) {
                           std::string name = std::string(info.param.root).substr(1);
                           return name;
                         });

}  // namespace

namespace {

using engine::Vec3;

/// The ship in its bay, sailed from the panel's throttle slider as a thumb would leave it.
struct ShipSandbox : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(s.load("sandbox/ship"));
    ship = s.object("/Ship").getComponent<game::ShipController>();
    slider = s.object("/Canvas/ShipControls/SliderBG").getComponent<engine::ui::Slider>();
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(slider, nullptr);
  }
  testing_support::Sandbox s;
  game::ShipController* ship = nullptr;
  engine::ui::Slider* slider = nullptr;
};

TEST_F(ShipSandbox, FullAheadStopsAtTheShoreAndTurningFreesIt) {
  slider->setValue(1.0f);
  s.advance(20.0);
  const Vec3 stopped = s.position("/Ship");
  EXPECT_GT(stopped.z, 35.0f) << "it sailed the bay";
  EXPECT_LT(stopped.z, 57.0f) << "it stopped short of the beach";
  EXPECT_LT(ship->speed(), 0.02f);
  EXPECT_TRUE(s.log.contains("Beach"));
  // Throttle back, turn on the spot until the bow points along the shore, then full ahead.
  slider->setValue(0.0f);
  s.holdAxis("Horizontal", 1.0f);
  s.advance(9.0);
  s.holdAxis("Horizontal", 0.0f);
  slider->setValue(1.0f);
  s.log.clear();
  s.advance(4.0);
  EXPECT_FALSE(s.log.contains("Beach"));
  EXPECT_GT(ship->speed(), 0.5f);
  EXPECT_GT(s.position("/Ship").x - stopped.x, 10.0f) << "it sails on along the shore";
}

}  // namespace
