// The joint law of the excavator and the crane: held axes, signed-angle limits tested before a
// whole step, the axis pairing, the telescope's order and travel, and a machine with a missing
// transform. One frame of 0.02 s is exactly one physics step.
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/machines/excavator_control.h"
#include "game/machines/joint_law.h"
#include "game/machines/machine_types.h"
#include "game/machines/mobile_crane_controller.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Transform;
using engine::Vec3;
using game::ExcavatorControl;
using game::MobileCraneController;

TEST(JointLaw, AxisValuesTruncateTowardZero) {
  struct Case {
    float axis;
    int command;
  };
  // Truncation, not flooring or rounding: flooring would turn -0.9 into -1 and -1.5 into -2, and
  // rounding would turn 0.999 into 1. The 2.0 case shows that the command is not clamped to one.
  const Case cases[] = {{0.5f, 0}, {-0.9f, 0}, {1.0f, 1}, {-1.0f, -1}, {-1.5f, -1}, {2.0f, 2}, {0.999f, 0}};
  for (const Case& c : cases) EXPECT_EQ(game::jointCommand(c.axis), c.command) << c.axis;
}

TEST(JointLaw, AnglesAboveHalfATurnReadNegative) {
  EXPECT_FLOAT_EQ(game::signedJointAngle(300.0f), -60.0f);
  EXPECT_FLOAT_EQ(game::signedJointAngle(350.0f), -10.0f);
  // Exactly half a turn keeps its sign; only above it are 360 degrees taken off, as in 300 - 360 =
  // -60.
  EXPECT_FLOAT_EQ(game::signedJointAngle(180.0f), 180.0f);
  EXPECT_FLOAT_EQ(game::signedJointAngle(44.0f), 44.0f);
}

TEST(JointLaw, CommandsOtherThanPlusOrMinusOneHold) {
  testing_support::TestWorld w(0.02);
  Transform& joint = w.world.createObject("Joint").transform();
  joint.setLocalEulerAngles({0.0f, 10.0f, 0.0f});
  // 99 lies outside the limits and is no angle this joint takes, so finding it unchanged means
  // stepJoint never wrote to it. The joint's angle alone would not tell, since a step for 2 and
  // one for -2 would cancel out and leave 10.
  float angle = 99.0f;
  // The joint stands at 10, well inside -45 to 45, so it is the command and not a limit that holds
  // it.
  for (int command : {0, 2, -2}) game::stepJoint(joint, game::JointAxis::Y, command, -45.0f, 45.0f, {0, 2, 0}, angle);
  EXPECT_NEAR(joint.localEulerAngles().y, 10.0f, 1e-3f);
  EXPECT_EQ(angle, 99.0f);  // a held joint reads nothing
}

// A bare excavator whose four joints form one chain, each the child of the one before. The tests
// read local angles, so a turn of the body does not show up in the boom, stick or bucket.
struct Excavator : ::testing::Test {
  testing_support::TestWorld w{0.02};
  ExcavatorControl* control = nullptr;
  Transform* body = nullptr;
  Transform* boom = nullptr;
  Transform* stick = nullptr;
  Transform* bucket = nullptr;

  void SetUp() override {
    engine::GameObject& root = w.world.createObject("Excavator");
    body = &w.world.createObject("Body", &root.transform()).transform();
    boom = &w.world.createObject("Boom", body).transform();
    stick = &w.world.createObject("Stick", boom).transform();
    bucket = &w.world.createObject("Bucket", stick).transform();
    control = root.addComponent<ExcavatorControl>();
    control->body = body;
    // The controller's lBow is the boom and its arm is the stick, so minLBow and maxLBow bound the
    // boom while minArm and maxArm bound the stick.
    control->lBow = boom;
    control->arm = stick;
    control->hand = bucket;
    control->minBody = -45.0f;
    control->maxBody = 45.0f;
    control->minLBow = -30.0f;
    control->maxLBow = 40.0f;
    control->minArm = -50.0f;
    control->maxArm = 20.0f;
    control->minHand = -60.0f;
    control->maxHand = 30.0f;
    // Degrees added in one physics step: bodyvalue swings the body by 2 about y, and value turns
    // the boom or the stick by 1.5 about z.
    control->bodyvalue = {0.0f, 2.0f, 0.0f};
    control->value = {0.0f, 0.0f, 1.5f};
  }
  // The fixture names itself as the source on each call, so holding 0 lets go of what an earlier
  // hold set on the same axis.
  void hold(const std::string& axis, float value) { w.world.input().setAxis(axis, this, value); }
};

TEST_F(Excavator, OnlyAFullAxisMovesAJoint) {
  struct Case {
    float axis;
    float swingAfterOneStep;
  };
  const Case cases[] = {{0.5f, 0.0f}, {-0.9f, 0.0f}, {1.0f, 2.0f}, {-1.0f, -2.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    // Back to zero for each case, or the 2 degrees left by the 1.0 case would make the -1.0 case
    // end at 0 instead of -2.
    body->setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    hold("ExcvatorBody", c.axis);
    w.step();
    EXPECT_NEAR(game::signedJointAngle(body->localEulerAngles().y), c.swingAfterOneStep, 1e-3f) << c.axis;
    // StateBody holds the truncated command, not the raw axis: 0 for both 0.5 and -0.9.
    EXPECT_EQ(control->StateBody, static_cast<int>(c.axis)) << c.axis;
  }
}

TEST_F(Excavator, LimitsAreTestedOnTheSignedAngleBeforeAWholeStep) {
  struct Case {
    const char* what;
    float start;   // local Euler y of the body
    float axis;
    float after;   // signed, after one step
  };
  // From 44 the test against 45 passes and the whole 2 is added, giving 46; steps are not cut
  // short at the limit. Only the limit in the direction of travel counts: at -60, already under
  // the minimum of -45, a decrease is refused but an increase still goes to -58.
  const Case cases[] = {
      {"at the maximum it does not increase", 45.0f, 1.0f, 45.0f},
      {"at the minimum it does not decrease", -45.0f, -1.0f, -45.0f},
      {"one degree short it passes the limit by one", 44.0f, 1.0f, 46.0f},
      {"past the limit it stays", 46.0f, 1.0f, 46.0f},
      {"past the limit it may come back", 46.0f, -1.0f, 44.0f},
      {"300 reads -60, below the minimum", 300.0f, -1.0f, -60.0f},
      {"300 reads -60, so increasing is allowed", 300.0f, 1.0f, -58.0f},
  };
  for (const Case& c : cases) {
    body->setLocalEulerAngles({0.0f, c.start, 0.0f});
    hold("ExcvatorBody", c.axis);
    w.step();
    EXPECT_NEAR(game::signedJointAngle(body->localEulerAngles().y), c.after, 1e-3f) << c.what;
  }
}

TEST_F(Excavator, FromFortyFourItStepsToFortySixThenStops) {
  body->setLocalEulerAngles({0.0f, 44.0f, 0.0f});
  hold("ExcvatorBody", 1.0f);
  // The first step reaches 46 and the other nine must add nothing; without the limit the body
  // would end at 64.
  w.step(10);
  EXPECT_NEAR(body->localEulerAngles().y, 46.0f, 1e-3f);
}

TEST_F(Excavator, EachAxisDrivesItsOwnJoint) {
  // "ExcvatorArm" works the boom and "ExcvatorForeArm" the stick; the bucket curls on its own axis.
  const std::pair<const char*, Transform*> cases[] = {
      {"ExcvatorArm", boom}, {"ExcvatorForeArm", stick}, {"ExcvatorHand", bucket}, {"ExcvatorBody", body}};
  for (const auto& [axis, moved] : cases) {
    for (Transform* t : {body, boom, stick, bucket}) t->setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    hold(axis, 1.0f);
    w.step();
    // Let go before the next case, or this joint would turn again there and seem to answer to the
    // wrong axis.
    hold(axis, 0.0f);
    for (Transform* t : {body, boom, stick, bucket}) {
      // The length of the three angles catches a turn about x, y or z, so the same check serves
      // the body and the z joints.
      const bool turned = glm::length(t->localEulerAngles()) > 1e-3f;
      EXPECT_EQ(turned, t == moved) << axis << " turned " << t->gameObject().name();
    }
  }
}

TEST_F(Excavator, TheWholeStepVectorTurnsAllThreeAngles) {
  control->value = {1.0f, 0.0f, 1.5f};
  hold("ExcvatorArm", 1.0f);
  // Four steps of 1 and 1.5 give 4 and 6 degrees, far below the boom's maximum of 40, so no limit
  // ends the run early.
  w.step(4);
  EXPECT_NEAR(boom->localEulerAngles().x, 4.0f, 1e-3f);
  EXPECT_NEAR(boom->localEulerAngles().z, 6.0f, 1e-3f);
}

TEST_F(Excavator, NothingMovesWhileTheGameIsPaused) {
  w.world.setTimeScale(0.0f);
  for (const char* axis : {"ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm", "ExcvatorHand"}) hold(axis, 1.0f);
  w.step(50);
  for (Transform* t : {body, boom, stick, bucket}) EXPECT_NEAR(glm::length(t->localEulerAngles()), 0.0f, 1e-4f);
  // The axes are still held, so the next step moves the stick once, by 1.5. Making up for the
  // fifty paused frames would have run it to 21, the first whole step past its maximum of 20.
  w.world.setTimeScale(1.0f);
  w.step();
  EXPECT_NEAR(stick->localEulerAngles().z, 1.5f, 1e-3f);
}

TEST_F(Excavator, AMissingTransformIsOneErrorAndAStillMachine) {
  game::registerMachineTypes(engine::registry());  // the required marks name what is missing
  control->lBow = nullptr;
  hold("ExcvatorBody", 1.0f);
  w.step(5);
  // The body's own transform is set and its axis is held, yet it must not swing: one missing joint
  // stops the whole machine.
  EXPECT_NEAR(body->localEulerAngles().y, 0.0f, 1e-4f);
  // Five steps leave a single line, so the error is reported once and not on each step.
  ASSERT_EQ(w.log.lines().size(), 1u);
  EXPECT_EQ(w.log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(w.log.lines()[0].text, "ExcavatorControl on /Excavator: lBow not set; the excavator stays still");
}

TEST_F(Excavator, EnableColliderSwitchesTheBucketColliderOnAfterFiveSeconds) {
  auto* box = bucket->gameObject().addComponent<engine::BoxCollider>();
  box->setEnabled(false);
  control->startEnableCollider();
  // 4.98 s is 249 frames, one short of five seconds. The two steps after it reach 5.02 s, so the
  // test does not hang on rounding in the frame that lands on 5.00.
  w.advance(4.98);
  EXPECT_FALSE(box->enabled());
  w.step(2);
  EXPECT_TRUE(box->enabled());
}

// A bare crane: a swinging body, a luffing boom and two telescope sections, with one degree a step
// for both swing and luff.
struct Crane : ::testing::Test {
  testing_support::TestWorld w{0.02};
  MobileCraneController* control = nullptr;
  Transform* body = nullptr;
  Transform* boom = nullptr;
  Transform* first = nullptr;
  Transform* second = nullptr;

  void SetUp() override {
    engine::GameObject& root = w.world.createObject("Crane");
    body = &w.world.createObject("Superstructure", &root.transform()).transform();
    boom = &w.world.createObject("Boom", body).transform();
    boom->setLocalPosition({0.0f, 1.0f, 0.5f});
    first = &w.world.createObject("Section1", boom).transform();
    // Section2 is a child of Section1, so it rides along when the first slides while its own local
    // z stays put. That lets runTelescope tell which section moved.
    second = &w.world.createObject("Section2", first).transform();
    control = root.addComponent<MobileCraneController>();
    control->body = body;
    control->arm = boom;
    control->LengthArm = first;
    control->LengthForeArm = second;
    control->minBody = -90.0f;
    control->maxBody = 90.0f;
    control->minArm = -70.0f;
    control->maxArm = 0.0f;
    control->bodyvalue = {0.0f, 1.0f, 0.0f};
    control->value = {1.0f, 0.0f, 0.0f};
  }
  void hold(const std::string& axis, float value) { w.world.input().setAxis(axis, this, value); }

  /// Steps with the telescope held until nothing moves; counts the steps each section moved.
  std::pair<int, int> runTelescope(float axis) {
    hold("craneArm", axis);
    int firstSteps = 0, secondSteps = 0;
    // A full run takes about 16 or 17 steps for each section, so 60 steps leave a stretch at the
    // end in which nothing may move.
    for (int i = 0; i < 60; ++i) {
      const float a = first->localPosition().z, b = second->localPosition().z;
      w.step();
      const bool movedFirst = first->localPosition().z != a, movedSecond = second->localPosition().z != b;
      EXPECT_FALSE(movedFirst && movedSecond) << "one section per step";
      // The counters still hold the steps before this one, so a section that moves again after the
      // other has started is caught. Extending runs first then second, retracting second then
      // first.
      EXPECT_FALSE(movedFirst && secondSteps > 0 && axis > 0) << "the first section is out before the second";
      EXPECT_FALSE(movedSecond && firstSteps > 0 && axis < 0) << "the second section is home before the first";
      firstSteps += movedFirst;
      secondSteps += movedSecond;
    }
    hold("craneArm", 0.0f);
    return {firstSteps, secondSteps};
  }
};

TEST_F(Crane, TheTelescopeRunsOneSectionAtATimeBothWays) {
  // Luffed up, so the sections slide along a tilted boom: the travel ends still hold.
  boom->setLocalEulerAngles({-35.0f, 0.0f, 0.0f});
  const auto [outFirst, outSecond] = runTelescope(1.0f);
  // Travel of 0.8 at 0.05 a step is 16 steps. Float rounding can leave z a hair short of -0.8, and
  // as the end is tested before a whole step, a 17th then carries it to about -0.85.
  EXPECT_TRUE(outFirst == 16 || outFirst == 17) << outFirst;
  EXPECT_TRUE(outSecond == 16 || outSecond == 17) << outSecond;
  for (Transform* s : {first, second}) {
    EXPECT_LE(s->localPosition().z, -0.8f + 1e-6f);
    EXPECT_GT(s->localPosition().z, -0.85f - 1e-4f);
    EXPECT_NEAR(s->localPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(s->localPosition().y, 0.0f, 1e-4f);
  }
  const auto [inFirst, inSecond] = runTelescope(-1.0f);
  EXPECT_TRUE(inFirst == 16 || inFirst == 17) << inFirst;
  EXPECT_TRUE(inSecond == 16 || inSecond == 17) << inSecond;
  for (Transform* s : {first, second}) {
    // Retracting ends the same way: a section still a hair below 0 takes one more whole step, so
    // it may rest anywhere from 0 to about 0.05.
    EXPECT_GE(s->localPosition().z, 0.0f);
    EXPECT_LT(s->localPosition().z, 0.05f + 1e-4f);
  }
}

TEST_F(Crane, TelescopeHoldsWhereTheLawSaysNothingMoves) {
  struct Case {
    const char* what;
    float firstZ, secondZ, axis;
    float firstAfter, secondAfter;
  };
  // Retracting moves only a section below 0, so one at 0.1 stays. Extending moves a section that
  // is still above -0.8, so 0.1 becomes 0.05, and the second section waits its turn at 0.
  const Case cases[] = {
      {"0.7 is not a full axis", 0.0f, 0.0f, 0.7f, 0.0f, 0.0f},
      {"retracting at home", 0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
      {"a section above 0 is never retracted", 0.1f, 0.0f, -1.0f, 0.1f, 0.0f},
      {"but extension moves it toward -0.8", 0.1f, 0.0f, 1.0f, 0.05f, 0.0f},
  };
  for (const Case& c : cases) {
    first->setLocalPosition({0.0f, 0.0f, c.firstZ});
    second->setLocalPosition({0.0f, 0.0f, c.secondZ});
    hold("craneArm", c.axis);
    w.step();
    EXPECT_NEAR(first->localPosition().z, c.firstAfter, 1e-5f) << c.what;
    EXPECT_NEAR(second->localPosition().z, c.secondAfter, 1e-5f) << c.what;
  }
}

TEST_F(Crane, LuffingTestsTheSignedXAngle) {
  struct Case {
    float start, axis, after;
  };
  // maxArm 0, minArm -70, one degree a step; 350 reads -10.
  const Case cases[] = {{350.0f, 1.0f, -9.0f}, {350.0f, -1.0f, -11.0f}, {0.0f, 1.0f, 0.0f}, {290.0f, -1.0f, -70.0f}};
  for (const Case& c : cases) {
    boom->setLocalEulerAngles({c.start, 0.0f, 0.0f});
    // The crane luffs on the axis that works the stick on the excavator. At 0 and at 290, read as
    // -70, the boom is already on a limit and holds.
    hold("ExcvatorForeArm", c.axis);
    w.step();
    EXPECT_NEAR(game::signedJointAngle(boom->localEulerAngles().x), c.after, 1e-3f) << c.start << " " << c.axis;
  }
}

TEST_F(Crane, SharedAxesWorkTheExcavatorToo) {
  engine::GameObject& exc = w.world.createObject("Excavator");
  Transform& excBody = w.world.createObject("Body", &exc.transform()).transform();
  auto* excavator = exc.addComponent<ExcavatorControl>();
  excavator->body = excBody;
  // One transform fills all three slots because the excavator stays still if any is missing; only
  // its swing is checked here.
  excavator->lBow = excavator->arm = excavator->hand = w.world.createObject("Boom", &excBody).transform();
  excavator->minBody = -90.0f;
  excavator->maxBody = 90.0f;
  excavator->bodyvalue = {0.0f, 3.0f, 0.0f};
  hold("ExcvatorBody", 1.0f);
  // Both machines read the same held axis and each turns at its own rate: two steps of 1 degree
  // for the crane, two of 3 for the excavator.
  w.step(2);
  EXPECT_NEAR(body->localEulerAngles().y, 2.0f, 1e-3f);
  EXPECT_NEAR(excBody.localEulerAngles().y, 6.0f, 1e-3f);
}

TEST_F(Crane, AMissingSectionIsOneErrorAndAStillCrane) {
  game::registerMachineTypes(engine::registry());  // the required marks name what is missing
  control->LengthForeArm = nullptr;
  control->arm = nullptr;
  hold("ExcvatorBody", 1.0f);
  w.step(3);
  EXPECT_NEAR(body->localEulerAngles().y, 0.0f, 1e-4f);
  // Two missing transforms over three steps still make one line, which lists arm before
  // LengthForeArm although they were cleared in the other order.
  EXPECT_EQ(w.log.texts(), std::vector<std::string>{"MobileCraneController on /Crane: arm, LengthForeArm not set; the crane stays still"});
}

}  // namespace
