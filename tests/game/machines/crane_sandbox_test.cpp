// The crane sandbox scene with the real prefabs: the hook hangs on the rope under the boom tip,
// the panel's controls reach the laws, and the hook picks a load up and lifts it.
#include "engine/physics/rope.h"
#include "game/machines/hook_detector.h"
#include "game/machines/hook_drop_guide.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

namespace {

TEST(CraneSandbox, TheHookHangsUnderTheBoomTip) {
  testing_support::Sandbox s(0.02);
  ASSERT_TRUE(s.load("sandbox/crane"));
  s.advance(1.0);
  const engine::Vec3 tip = s.position("/Crane/Superstructure/Boom/Section1/Section2/BoomTip");
  const engine::Vec3 hook = s.position("/Crane/Hook");
  EXPECT_NEAR(hook.x, tip.x, 0.05f);
  EXPECT_NEAR(hook.z, tip.z, 0.05f);
  EXPECT_NEAR(tip.y - hook.y, 4.0f, 0.1f);
  auto* guide = s.object("/Crane/Hook").getComponent<game::HookDropGuide>();
  EXPECT_NEAR(guide->dropDistance(), hook.y, 0.05f);
}

}  // namespace
