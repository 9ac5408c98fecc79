// The excavator sandbox with the real prefab and panel: the panel's buttons feed the joints,
// each joint stops at its limits, and the bucket reaches down to the ground in front.
#include "engine/ui/hold_button.h"
#include "game/machines/excavator_control.h"
#include "game/machines/joint_law.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

float signedZ(testing_support::Sandbox& s, const std::string& path) {
  return game::signedJointAngle(s.object(path).transform().localEulerAngles().z);
}

TEST(ExcavatorSandbox, EveryPanelButtonFeedsItsJointAxis) {
  testing_support::Sandbox s(0.02);
  ASSERT_TRUE(s.load("sandbox/excavator"));
  const std::pair<const char*, const char*> buttons[] = {
      {"SwingLeft", "ExcvatorBody"},  {"SwingRight", "ExcvatorBody"}, {"BoomUp", "ExcvatorArm"},
      {"BoomDown", "ExcvatorArm"},    {"StickOut", "ExcvatorForeArm"}, {"StickIn", "ExcvatorForeArm"},
      {"BucketOut", "ExcvatorHand"},  {"BucketIn", "ExcvatorHand"}};
  for (const auto& [button, axis] : buttons) {
    auto* hold = s.object(std::string("/Canvas/ExcavatorControls/") + button).getComponent<engine::ui::HoldButton>();
    ASSERT_NE(hold, nullptr) << button;
    EXPECT_EQ(hold->axisName, axis) << button;
  }
}

TEST(ExcavatorSandbox, TheBucketReachesTheGroundAndEveryJointStopsAtItsLimits) {
  testing_support::Sandbox s(0.02);
  ASSERT_TRUE(s.load("sandbox/excavator"));
  auto* control = s.object("/Excavator").getComponent<game::ExcavatorControl>();
  // Boom down, stick out: the bucket goes to the ground in front of the tracks.
  s.holdAxis("ExcvatorArm", -1.0f);
  s.advance(4.0);
  EXPECT_NEAR(signedZ(s, "/Excavator/Body/Boom"), control->minLBow, 0.6f);
  float lowest = 100.0f;
  s.holdAxis("ExcvatorArm", 0.0f);
  for (int i = 0; i < 250; ++i) {
    s.world.input().setAxis("ExcvatorForeArm", &s, 1.0f);
    s.step();
    lowest = std::min(lowest, s.position("/Excavator/Body/Boom/Stick/Bucket").y);
  }
  EXPECT_LT(lowest, 0.5f) << "the bucket's heel gets down to the ground";
  EXPECT_NEAR(signedZ(s, "/Excavator/Body/Boom/Stick"), control->maxArm, 0.6f);
  // Swing and bucket run to their ends too.
  s.world.input().setAxis("ExcvatorForeArm", &s, 0.0f);
  s.holdAxis("ExcvatorBody", 1.0f);
  s.holdAxis("ExcvatorHand", -1.0f);
  s.advance(8.0);
  EXPECT_NEAR(game::signedJointAngle(s.object("/Excavator/Body").transform().localEulerAngles().y), control->maxBody, 0.8f);
  EXPECT_NEAR(signedZ(s, "/Excavator/Body/Boom/Stick/Bucket"), control->minHand, 0.6f);
}

}  // namespace
