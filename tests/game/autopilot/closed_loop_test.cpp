// The closed-loop actions on the real machines: a drive arrives and stops whatever the start
// heading, the crane's joints and hook are worked to where the script asks, and an action that
// cannot get there says how far off it was. Only axes are fed: the machines move themselves.

#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::Sandbox;

float groundDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

engine::ScriptRunner& runner(Sandbox& s) { return *s.world.get<engine::ScriptRunner>(); }

/// The script's error lines, for the failure message (the machines log a line a frame).
std::string scriptErrors(Sandbox& s) {
  std::string out;
  for (const std::string& l : s.log.texts()) {
    if (l.find("script.yaml:") != std::string::npos) out += l + "\n";
  }
  return out;
}

TEST(AutopilotDrive, ArrivesAndStopsAtTargetsAllAround) {
  struct Case {
    engine::Vec3 goal;
  } cases[] = {{{0, 0, 30}}, {{25, 0, 20}}, {{-20, 0, 15}}, {{10, 0, -25}}};
  for (const Case& c : cases) {
    Sandbox s;
    ASSERT_TRUE(s.load("sandbox/mixer_truck"));
    s.world.createObject("Goal").transform().setPosition(c.goal);
    s.script("actions: [{at: 0.2, drive: /Mixture, to: /Goal, within: 2.5, timeout: 40}]");
    s.advance(40.5);
    EXPECT_TRUE(runner(s).finished()) << c.goal.x << "," << c.goal.z;
    EXPECT_FALSE(runner(s).failed()) << scriptErrors(s);
    EXPECT_LT(groundDistance(s.position("/Mixture"), c.goal), 4.0f) << c.goal.x << "," << c.goal.z;
    EXPECT_EQ(s.world.input().axis("Vertical"), 0.0f);  // let go on arrival
  }
}

TEST(AutopilotDrive, ADriveThatCannotArriveSaysHowFarOff) {
  Sandbox s;
  ASSERT_TRUE(s.load("sandbox/mixer_truck"));
  s.world.createObject("Far").transform().setPosition({0, 0, 500});
  s.script("actions: [{at: 0, drive: /Mixture, to: /Far, timeout: 3}]");
  s.advance(3.5);
  EXPECT_TRUE(runner(s).failed());
  const std::string errors = scriptErrors(s);
  EXPECT_NE(errors.find("drive /Mixture to /Far: still"), std::string::npos) << errors;
  EXPECT_NE(errors.find("m away after 3 s"), std::string::npos) << errors;
  EXPECT_EQ(s.world.input().axis("Vertical"), 0.0f);
}

TEST(AutopilotDrive, BringsATrailingPartOverTheTargetForwardsAndBackingUp) {
  // A child object 4.6 m behind the truck's middle, where the mixer's coal lands: forwards the
  // truck drives on past the target until that point is over it; backing up it steers it there.
  struct Case {
    bool reverse;
    engine::Vec3 goal;
  } cases[] = {{false, {8, 0, 22}}, {true, {3, 0, -22}}};
  for (const Case& c : cases) {
    Sandbox s;
    ASSERT_TRUE(s.load("sandbox/mixer_truck"));
    engine::Transform& truck = s.object("/Mixture").transform();
    engine::GameObject& tail = s.world.createObject("Tail", &truck);
    tail.transform().setLocalPosition({0.0f, 0.5f, -4.6f});
    s.world.createObject("Goal").transform().setPosition(c.goal);
    s.script(std::string("actions: [{at: 0.2, drive: /Mixture, to: /Goal, with: /Mixture/Tail, within: 1, timeout: 30, reverse: ") +
             (c.reverse ? "true" : "false") + "}]");
    s.advance(31.0);
    EXPECT_TRUE(runner(s).finished()) << c.reverse;
    EXPECT_FALSE(runner(s).failed()) << c.reverse << "\n" << scriptErrors(s);
    EXPECT_LT(groundDistance(s.position("/Mixture/Tail"), c.goal), 1.5f) << c.reverse;
  }
}

constexpr const char* kCrane = "/MobileCrane/CraneMount/CraneSuperstructure";

TEST(AutopilotCrane, WorksTheBoomToAnAngleEitherWay) {
  for (float angle : {50.0f, 10.0f}) {
    Sandbox s;
    ASSERT_TRUE(s.load("sandbox/crane"));
    const std::string boom = std::string(kCrane) + "/Superstructure/Boom";
    s.script("actions: [{at: 0.1, work: " + boom + ", with: ExcvatorForeArm, angle: " + std::to_string(angle) + ", within: 1}]");
    s.advance(6.0);
    EXPECT_FALSE(runner(s).failed()) << scriptErrors(s);
    EXPECT_TRUE(runner(s).finished());
    EXPECT_NEAR(s.object(boom).transform().localEulerAngles().x, angle, 1.5f);
  }
}

TEST(AutopilotCrane, SwingsTheBoomTipOverASpotAndHangsTheHookAboveIt) {
  Sandbox s;
  ASSERT_TRUE(s.load("sandbox/crane"));
  const std::string crane = kCrane;
  const std::string tip = crane + "/Superstructure/Boom/Section1/Section2/BoomTip";
  // Load1's place swung a quarter turn about the crane: the swing and the telescope both work.
  const engine::Vec3 pivot = s.position(crane + "/Superstructure");
  const engine::Vec3 load = s.position("/Load1") - pivot;
  const engine::Vec3 spot = pivot + engine::Vec3(load.z, 0.0f, -load.x) + engine::Vec3(0.0f, 0.5f - pivot.y, 0.0f);
  s.world.createObject("Spot").transform().setPosition(spot);
  s.script("actions:\n"
           "  - {at: 0.1, reach: " + tip + ", over: /Spot, pivot: " + crane + "/Superstructure, within: 0.6, timeout: 15}\n"
           "  - {after: 0.5, rope: " + crane + "/Hook, to: /Spot, height: 1.0, within: 0.3, timeout: 15}\n");
  s.advance(25.0);
  EXPECT_FALSE(runner(s).failed()) << scriptErrors(s);
  EXPECT_TRUE(runner(s).finished());
  EXPECT_LT(groundDistance(s.position(tip), spot), 0.8f);
  EXPECT_NEAR(s.position(crane + "/Hook").y - spot.y, 1.0f, 0.5f);
}

TEST(AutopilotCrane, SwingsToASpotAlmostStraightBehindTheBoom) {
  // From a spot to one 178 degrees round from it, either way: the swing must not dither where
  // the bearing jumps from +180 to -180 degrees.
  for (float first : {60.0f, -60.0f}) {
    Sandbox s;
    ASSERT_TRUE(s.load("sandbox/crane"));
    const std::string crane = kCrane;
    const std::string tip = crane + "/Superstructure/Boom/Section1/Section2/BoomTip";
    const engine::Vec3 pivot = s.position(crane + "/Superstructure");
    const engine::Vec3 out = s.position(tip) - pivot;
    auto spot = [&](const char* name, float degrees) {
      const float a = glm::radians(degrees);
      const engine::Vec3 p = pivot + engine::Vec3(out.x * std::cos(a) + out.z * std::sin(a), 0.5f - pivot.y, out.z * std::cos(a) - out.x * std::sin(a));
      s.world.createObject(name).transform().setPosition(p);
      return p;
    };
    spot("Near", first);
    const engine::Vec3 behind = spot("Behind", first > 0.0f ? first - 178.0f : first + 178.0f);
    s.script("actions:\n"
             "  - {at: 0.1, reach: " + tip + ", over: /Near, pivot: " + crane + "/Superstructure, within: 0.6, timeout: 15}\n"
             "  - {after: 0, reach: " + tip + ", over: /Behind, pivot: " + crane + "/Superstructure, within: 0.6, timeout: 15}\n");
    s.advance(25.0);
    EXPECT_FALSE(runner(s).failed()) << first << "\n" << scriptErrors(s);
    EXPECT_TRUE(runner(s).finished()) << first;
    EXPECT_LT(groundDistance(s.position(tip), behind), 0.8f) << first;
  }
}

}  // namespace
