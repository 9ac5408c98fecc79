// The ship's law, frame by frame with a manual clock: throttle and steering smoothing, no
// reverse, engine pitch, wake, the probes that stop it at a shore, pause, Find, and the hull's
// bobbing and banking.
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/slider.h"
#include "game/machines/ship_bobble.h"
#include "game/machines/ship_controller.h"
#include "game/machines/ship_tilt.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;
using game::ShipController;

// The probes' mask below has only bit 0 set, so anything on layer 10 is left out and the ship
// cannot block itself.
constexpr int kShipLayer = 10;

/// A ship at the origin on open water with a throttle slider, an engine sound, two wake
/// emitters, a hull that bobs and banks, and probe points at the bow and both sides.
struct ShipRig {
  // The physics reference is taken from the world, so w has to be declared before physics: members
  // are initialised in the order of their declaration.
  explicit ShipRig(double dt = 0.02) : w(dt), physics(installPhysics(w.world)) {
    GameObject& root = w.world.createObject("Ship");
    root.setLayer(kShipLayer);
    ship = root.addComponent<ShipController>();
    ship->controlledByInput = true;
    ship->raycastMask = LayerMask{1u};
    // The order matters to the tests, which use index 0 for the bow, 1 for the port side at x = -2
    // and 2 for starboard.
    for (const Vec3& at : {Vec3{0, 0, 4}, Vec3{-2, 0, 0}, Vec3{2, 0, 0}}) {
      GameObject& p = w.world.createObject("Probe", &root.transform());
      p.transform().setLocalPosition(at);
      ship->raycastPoints.emplace_back(&p.transform());
    }
    hull = &w.world.createObject("Hull", &root.transform()).transform();
    bobble = hull->gameObject().addComponent<game::ShipBobble>();
    bobble->control = ship;
    // Bobbing and banking write to separate transforms, with the cabin below the hull, so neither
    // overwrites the other's rotation.
    GameObject& tiltPart = w.world.createObject("Cabin", hull);
    tilt = tiltPart.addComponent<game::ShipTilt>();
    tilt->control = ship;
    engineSound = root.addComponent<AudioSource>();
    ship->BoatEngine = engineSound;
    for (int i = 0; i < 2; ++i) {
      wake[i] = w.world.createObject("Wake", &root.transform()).addComponent<ParticleEmitter>();
      ship->BoatParticle.emplace_back(wake[i]);
    }
    throttle = w.world.createObject("Throttle").addComponent<ui::Slider>();
    ship->Throttle = throttle;
  }

  Transform& shipTransform() { return ship->transform(); }
  /// A block of land on layer 0 whose top is at y = 0.5, centred at (x, z).
  GameObject& land(float x, float z, const std::string& name = "Shore") {
    GameObject& g = w.world.createObject(name);
    g.transform().setPosition({x, 0.0f, z});
    g.addComponent<BoxCollider>()->setSize({4.0f, 1.0f, 4.0f});
    return g;
  }
  // The rig's address is the source of the value, which stays set until it is changed.
  void hold(const char* axis, float value) { w.world.input().setAxis(axis, this, value); }

  testing_support::TestWorld w;
  PhysicsSystem& physics;
  ShipController* ship = nullptr;
  Transform* hull = nullptr;
  game::ShipBobble* bobble = nullptr;
  game::ShipTilt* tilt = nullptr;
  AudioSource* engineSound = nullptr;
  ParticleEmitter* wake[2] = {nullptr, nullptr};
  ui::Slider* throttle = nullptr;
};

// Keeping the rig apart from the gtest base lets a test also build extra rigs of its own, as the
// steering cases do.
struct ShipTest : ShipRig, ::testing::Test {};

TEST_F(ShipTest, FullThrottleFromRestFollowsTheSmoothingLaw) {
  throttle->value = 1.0f;
  int firstFull = -1;
  for (int frame = 1; frame <= 100; ++frame) {
    w.step();
    // The check for a negative value keeps the first frame at full target speed and not a later
    // one. The speed trails its target: at frame 69 the target reaches 1 while the speed is still
    // about 0.90.
    if (firstFull < 0 && ship->targetSpeed() >= 1.0f) firstFull = frame;
    if (frame == 69) {
      EXPECT_NEAR(ship->speed(), 0.90f, 0.01f);
    }
  }
  EXPECT_EQ(firstFull, 69);
  EXPECT_GT(ship->speed(), 0.99f);
  // At full speed the ship covers maxMovementSpeed a second, straight ahead.
  const Vec3 before = shipTransform().position();
  // Fifty frames of 0.02 s make one second, so the distance moved is the speed in units per
  // second.
  w.step(50);
  const Vec3 moved = shipTransform().position() - before;
  EXPECT_NEAR(moved.z, 7.0f, 0.05f);
  EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
}

// The yaw rate is proportional to the steering: 1.0 gives 60 degrees a second and 0.2 gives 12.
// Without throttle the steering settles at a fifth, so a ship on the spot turns slowly.
TEST_F(ShipTest, SteeringSettlesWhereTheLawPutsIt) {
  struct Case {
    const char* what;
    float throttle;
    float expectedTargetSpeed;
    float expectedSteering;
    float expectedYawRate;  // degrees per second
  };
  const Case cases[] = {
      {"a hard turn at full throttle slows the ship to two thirds", 1.0f, 2.0f / 3.0f, 1.0f, 60.0f},
      {"turning on the spot", 0.0f, 0.0f, 0.2f, 12.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own rig, because speed, steering and heading would otherwise carry over
    // from the case before.
    ShipRig t;
    t.throttle->value = c.throttle;
    t.hold("Horizontal", 1.0f);
    // Thirty seconds of game time let the smoothed values settle before they are measured.
    t.w.step(1500);
    EXPECT_NEAR(t.ship->targetSpeed(), c.expectedTargetSpeed, 1e-3f);
    EXPECT_NEAR(t.ship->steering(), c.expectedSteering, 1e-3f);
    const float yaw0 = t.shipTransform().eulerAngles().y;
    t.w.step(50);
    float turned = t.shipTransform().eulerAngles().y - yaw0;
    // Yaw wraps at 360. A turn from 350 to 50 reads as -300, and adding 360 gives the true 60.
    if (turned < 0.0f) turned += 360.0f;
    EXPECT_NEAR(turned, c.expectedYawRate, 0.1f);
    if (c.throttle == 0.0f) {
      EXPECT_NEAR(glm::length(t.shipTransform().position()), 0.0f, 1e-5f);
    }
  }
}

// The zeros are compared exactly: a negative throttle has to be cut off at 0, not merely smoothed
// towards it.
TEST_F(ShipTest, NoReverse) {
  hold("Vertical", -1.0f);
  w.step(200);
  EXPECT_EQ(ship->targetSpeed(), 0.0f);
  EXPECT_EQ(ship->speed(), 0.0f);
  EXPECT_EQ(shipTransform().position(), Vec3(0.0f));
  // The throttle axis adds to the slider: slider 1 and "Vertical" -1 is no throttle at all.
  throttle->value = 1.0f;
  w.step(50);
  EXPECT_EQ(ship->speed(), 0.0f);
}

TEST_F(ShipTest, EnginePitchFollowsLastFramesSpeed) {
  w.step();
  // From rest the pitch would be 2 * 0, and the lower bound lifts it to 0.5.
  EXPECT_FLOAT_EQ(engineSound->pitch, 0.5f);
  throttle->value = 1.0f;
  w.step(400);
  EXPECT_NEAR(engineSound->pitch, 2.0f, 1e-3f);
  // After 400 frames the speed has all but stopped changing, so the pitch set from the last
  // frame's speed matches one worked out from the current speed.
  EXPECT_FLOAT_EQ(engineSound->pitch, std::clamp(2.0f * ship->speed(), 0.5f, 2.0f));
}

/// One frame of 0.2 s from rest at full throttle puts the speed at exactly 0.2.
struct ShipWakeTest : ShipRig, ::testing::Test {
  ShipWakeTest() : ShipRig(0.2) {}
};

TEST_F(ShipWakeTest, WakeShowsOnlyStrictlyAboveTwoTenths) {
  throttle->value = 1.0f;
  w.step();
  // The test stands on the exact boundary, so the speed must be 0.2 and not just close to it, or
  // the strict comparison would go untested.
  ASSERT_EQ(ship->speed(), 0.2f);
  EXPECT_FALSE(wake[0]->emit);
  EXPECT_FALSE(wake[1]->emit);
  w.step();  // this frame reads speed 0.2: still off
  EXPECT_FALSE(wake[0]->emit);
  EXPECT_GT(ship->speed(), 0.2f);
  // The wake is set from the speed before the frame's own update, so it comes on one frame after
  // the speed has passed 0.2.
  w.step();
  EXPECT_TRUE(wake[0]->emit);
  EXPECT_TRUE(wake[1]->emit);
}

TEST_F(ShipTest, ProbeOverLandStopsTheShipUntilItTurnsFree) {
  throttle->value = 1.0f;
  w.step(150);
  ASSERT_GT(ship->speed(), 0.95f);
  const Vec3 bow = ship->raycastPoints[0]->position();
  // The block is 4 long and centred 1 ahead of the bow point, so it reaches from 1 behind that
  // point to 3 ahead. The probe is over land at once and stays there while the ship loses way.
  GameObject& shore = land(bow.x, bow.z + 1.0f);
  w.log.clear();
  w.step(50);
  EXPECT_EQ(w.log.count("Shore"), 50) << "the hit object is named every blocked frame";
  EXPECT_LT(ship->speed(), 0.001f);
  // The target drops to exactly 0 while the speed only decays towards it, hence the tolerance on
  // one and not on the other.
  EXPECT_EQ(ship->targetSpeed(), 0.0f);
  EXPECT_EQ(ship->input().y, 0.0f) << "the throttle is ignored while blocked";
  // Beyond the probe's reach (more than 10 m above the point) nothing blocks.
  shore.transform().setPosition(shore.transform().position() + Vec3{0.0f, 10.6f, 0.0f});
  // One frame passes before the log is cleared, so that a hit still reported around the move is
  // not counted.
  w.step();
  w.log.clear();
  w.step(30);
  EXPECT_EQ(w.log.count("Shore"), 0);
  EXPECT_GT(ship->speed(), 0.05f);
}

// Each block is centred 1.5 outside its probe and is 2 wide to either side, so both side probes
// are over land. Only the left one is named, because the search ends at the first hit and port
// comes before starboard.
TEST_F(ShipTest, ProbesStopAtTheFirstHitInArrayOrder) {
  const Vec3 left = ship->raycastPoints[1]->position();
  const Vec3 right = ship->raycastPoints[2]->position();
  land(left.x - 1.5f, left.z, "LeftRock");
  land(right.x + 1.5f, right.z, "RightRock");
  w.step();
  EXPECT_EQ(w.log.count("LeftRock"), 1);
  EXPECT_EQ(w.log.count("RightRock"), 0);
}

TEST_F(ShipTest, TurningOnTheSpotFreesAShipStoppedByItsSideProbe) {
  // Rocks off the starboard side only; turning to port swings that probe clear.
  const Vec3 right = ship->raycastPoints[2]->position();
  // The rocks begin at x = 1.9 and the probe is at 2.0, so it is only 0.1 inside. A turn of about
  // 18 degrees brings it to 2 * cos(18.2) = 1.9 and clears it.
  land(right.x + 1.9f, right.z, "Rocks");
  throttle->value = 1.0f;
  hold("Horizontal", -1.0f);
  w.step(20);
  EXPECT_EQ(w.log.count("Rocks"), 20) << "held at the rocks";
  // The ship was blocked from its first frame, so its speed has not left 0, yet the steering still
  // works.
  EXPECT_EQ(ship->speed(), 0.0f);
  w.step(130);
  hold("Horizontal", 0.0f);
  w.log.clear();
  w.step(100);
  EXPECT_EQ(w.log.count("Rocks"), 0);
  EXPECT_GT(ship->speed(), 0.5f);
}

// A time scale of 0 stops what is advanced by frame time, namely pose, speed, bobbing and banking.
// Pitch, wake and probes are worked out afresh each frame and carry on.
TEST_F(ShipTest, PausedShipFreezesButPitchWakeAndProbesGoOn) {
  throttle->value = 1.0f;
  hold("Horizontal", 1.0f);
  w.step(100);
  const Vec3 pos = shipTransform().position();
  const Quat rot = shipTransform().rotation();
  const Quat hullRot = hull->localRotation();
  const Quat tiltRot = tilt->transform().localRotation();
  const float speed = ship->speed();
  w.world.setTimeScale(0.0f);
  // Pitch and wake are put to wrong values by hand, so the checks below pass only if the paused
  // ship writes them again.
  engineSound->pitch = 1.0f;
  wake[0]->emit = false;
  const Vec3 bow = ship->raycastPoints[0]->position();
  land(bow.x, bow.z);
  w.log.clear();
  w.step(20);
  EXPECT_EQ(shipTransform().position(), pos);
  EXPECT_EQ(shipTransform().rotation(), rot);
  EXPECT_EQ(hull->localRotation(), hullRot);
  EXPECT_EQ(tilt->transform().localRotation(), tiltRot);
  EXPECT_EQ(ship->speed(), speed);
  EXPECT_FLOAT_EQ(engineSound->pitch, std::clamp(2.0f * speed, 0.5f, 2.0f));
  EXPECT_TRUE(wake[0]->emit);
  EXPECT_EQ(w.log.count("Shore"), 20);
}

// Switching off differs from a pause: the pitch set by hand stays at 1, so the ship's update no
// longer writes it. The speed is kept and does not decay.
TEST_F(ShipTest, SwitchedOffTheShipDoesNothingAndKeepsItsState) {
  throttle->value = 1.0f;
  w.step(60);
  ship->controlledByInput = false;
  const Vec3 pos = shipTransform().position();
  const float speed = ship->speed();
  engineSound->pitch = 1.0f;
  w.step(60);
  EXPECT_EQ(shipTransform().position(), pos);
  EXPECT_EQ(ship->speed(), speed);
  EXPECT_EQ(engineSound->pitch, 1.0f);
}

TEST_F(ShipTest, KinematicBodyFollowsAndAFrozenParkedShipStaysPut) {
  GameObject& root = ship->gameObject();
  auto* body = root.addComponent<RigidBody>();
  body->setIsKinematic(true);
  root.addComponent<BoxCollider>()->setSize({3.0f, 2.0f, 8.0f});
  throttle->value = 1.0f;
  w.step(100);
  // The body takes the pose the ship had at the end of the last frame.
  const Vec3 sailed = shipTransform().position();
  ASSERT_GT(sailed.z, 3.0f);
  w.step();
  // The body matches the pose from before this step, so the physics step comes before the ship's
  // own move within a frame and the body trails by one frame.
  EXPECT_NEAR(glm::distance(body->position(), sailed), 0.0f, 1e-4f);
  // What the parking bay does: freeze, switch off, move to the bay's pose.
  body->setConstraints(RigidbodyConstraints::FreezeAll);
  ship->controlledByInput = false;
  shipTransform().setPosition({20.0f, 0.0f, 30.0f});
  w.step(100);
  // The pose is compared exactly: neither the frozen body nor the leftover speed may shift the
  // ship.
  EXPECT_EQ(shipTransform().position(), (Vec3{20.0f, 0.0f, 30.0f}));
  EXPECT_NEAR(glm::distance(body->position(), Vec3{20.0f, 0.0f, 30.0f}), 0.0f, 1e-4f);
}

TEST(ShipParts, ShipWithoutItsOptionalPartsSailsAndSaysSoOnce) {
  testing_support::TestWorld w(0.02);
  installPhysics(w.world);
  GameObject& root = w.world.createObject("Ship");
  auto* ship = root.addComponent<ShipController>();
  ship->controlledByInput = true;
  // Empty elements must be skipped when the wake is set, and the report names each one by its
  // index.
  ship->BoatParticle.resize(2);  // two empty elements
  w.world.input().setAxis("Vertical", &w, 1.0f);
  w.step(100);
  EXPECT_GT(root.transform().position().z, 1.0f);
  // The count of 1 after 100 frames shows that the gaps are gathered into a single line instead of
  // being repeated.
  EXPECT_EQ(w.log.count("ShipController on /Ship has no Throttle BoatEngine BoatParticle[0] BoatParticle[1]"), 1);
}

// The search begins at the given transform itself and goes up through its parents. It gives null
// for an object outside any ship and for a null start.
TEST(ShipParts, FindWalksUpToTheShip) {
  testing_support::TestWorld w;
  GameObject& root = w.world.createObject("Ship");
  auto* ship = root.addComponent<ShipController>();
  GameObject& deck = w.world.createObject("Deck", &root.transform());
  GameObject& mast = w.world.createObject("Mast", &deck.transform());
  GameObject& buoy = w.world.createObject("Buoy");
  EXPECT_EQ(ShipController::Find(&mast.transform()), ship);
  EXPECT_EQ(ShipController::Find(&root.transform()), ship);
  EXPECT_EQ(ShipController::Find(&buoy.transform()), nullptr);
  EXPECT_EQ(ShipController::Find(nullptr), nullptr);
}

TEST_F(ShipTest, HullBobsWithinItsAnglesAndBanksIntoTurns) {
  float maxPitch = 0.0f;
  float maxRoll = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    w.step();
    const Vec3 e = eulerFromQuat(hull->localRotation());
    // Euler angles come back between 0 and 360, so a small negative tilt such as -0.5 reads as
    // 359.5 and has to be folded back before its size is taken.
    auto signedAngle = [](float a) { return a > 180.0f ? a - 360.0f : a; };
    maxPitch = std::max(maxPitch, std::fabs(signedAngle(e.x)));
    maxRoll = std::max(maxRoll, std::fabs(signedAngle(e.z)));
  }
  EXPECT_LE(maxPitch, 0.75f + 1e-3f);
  EXPECT_LE(maxRoll, 1.5f + 1e-3f);
  // The lower bounds make sure that the 20 seconds come near the full swing, as a hull that stands
  // still would also pass the upper ones.
  EXPECT_GT(maxPitch, 0.7f);
  EXPECT_GT(maxRoll, 1.4f);
  throttle->value = 1.0f;
  hold("Horizontal", -1.0f);
  w.step(300);
  const float roll = eulerFromQuat(tilt->transform().localRotation()).z;
  // Banking is 12 degrees times the steering. Steering of -1 would give -12, which is read as 348,
  // hence the 360 taken off.
  EXPECT_NEAR(roll - 360.0f, ship->steering() * 12.0f, 1e-2f);
}

TEST(ShipParts, BobbingPhasesComeFromTheRunsSeed) {
  auto hullAngles = [](std::uint64_t seed) {
    testing_support::TestWorld w;
    // The seed is set before the component is created, so the phases are drawn from the reseeded
    // generator.
    w.world.random().reseed(seed);
    auto* bobble = w.world.createObject("Hull").addComponent<game::ShipBobble>();
    w.step(10);
    return bobble->transform().localRotation();
  };
  EXPECT_EQ(hullAngles(7), hullAngles(7));
  EXPECT_NE(hullAngles(7), hullAngles(8));
}

}  // namespace
