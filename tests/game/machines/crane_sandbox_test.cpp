// The crane sandbox scene with the real prefabs (the superstructure mounted on the crane truck):
// the hook hangs on the rope under the boom tip, and the scripted run picks a load up and lifts it.
#include "engine/physics/rope.h"
#include "game/machines/hook_detector.h"
#include "game/machines/hook_drop_guide.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(CraneSandbox, TheHookHangsUnderTheBoomTip) {
  testing_support::Sandbox s(0.02);
  ASSERT_TRUE(s.load("sandbox/crane"));
  s.advance(2.5);  // the truck settles on its springs and the rope stops swinging
  const engine::Vec3 tip = s.position("/MobileCrane/CraneMount/CraneSuperstructure/Superstructure/Boom/Section1/Section2/BoomTip");
  const engine::Vec3 hook = s.position("/MobileCrane/CraneMount/CraneSuperstructure/Hook");
  EXPECT_NEAR(hook.x, tip.x, 0.1f);
  EXPECT_NEAR(hook.z, tip.z, 0.1f);
  EXPECT_NEAR(tip.y - hook.y, 3.0f, 0.1f);  // the rope's length
  auto* guide = s.object("/MobileCrane/CraneMount/CraneSuperstructure/Hook").getComponent<game::HookDropGuide>();
  // At rest the hook hangs over the truck's cab: the drop guide lands on the truck, not the ground.
  const float roof = s.position("/MobileCrane/Body/PlayerCollider").y + 0.8f;
  EXPECT_NEAR(guide->dropDistance(), hook.y - roof, 0.15f);
}

}  // namespace

namespace {

std::string scriptFile(const std::string& relative) {
  const char* root = std::getenv("RC_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CraneSandbox, TheScriptedRunPicksLoadOneUpAndLiftsIt) {
  // The same script the headless command line plays, at its default frame time.
  testing_support::Sandbox s;
  ASSERT_TRUE(s.load("sandbox/crane"));
  const float restY = s.position("/Load1").y;
  s.script(scriptFile("tests/e2e/crane/pick_up.yaml"));
  s.advance(5.6);
  engine::GameObject* load = s.world.find("/MobileCrane/CraneMount/CraneSuperstructure/Hook/Load1");
  ASSERT_NE(load, nullptr) << "Load1 hangs on the hook";
  EXPECT_TRUE(load->getComponent<game::HookDetector>()->picked());
  EXPECT_FALSE(s.object("/MobileCrane/CraneMount/CraneSuperstructure/Hook/Load1/Marker").activeSelf());
  EXPECT_TRUE(s.object("/Load2/Marker").activeSelf()) << "the other loads stay where they are";
  const float caughtY = load->transform().position().y;
  s.advance(2.5);
  EXPECT_GT(load->transform().position().y, caughtY + 1.8f) << "lifted";
  EXPECT_GT(load->transform().position().y, restY + 1.0f);
  EXPECT_TRUE(s.log.contains("Rope Up"));
}

}  // namespace
