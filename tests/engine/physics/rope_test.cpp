/*
 * Checks a rope that hangs a kinematic hook from a boom at height 10, and a cursor that changes
 * the rope's rest length while the world runs. The tests step the world and read the hook's
 * transform, so the height to expect is 10 minus the rest length.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

struct Ropes : PhysicsFixture {
  GameObject* boom = nullptr;
  GameObject* hook = nullptr;
  Rope* rope = nullptr;
  RopeCursor* cursor = nullptr;

  void SetUp() override {
    hook = &box("Hook", {0, 0, 0}, {0.3f, 0.3f, 0.3f}, Body::Kinematic, true);
    boom = &w.world.createObject("Boom");
    boom->transform().setPosition({0, 10, 0});
    rope = boom->addComponent<Rope>();
    rope->hook = Ref<Transform>(hook->transform());
    rope->setRestLength(4.0f);
    GameObject& winch = w.world.createObject("Winch", &boom->transform());
    cursor = winch.addComponent<RopeCursor>();
  }
};

TEST_F(Ropes, TheHookHangsAtTheRestLengthBelowTheAnchor) {
  seconds(2.0);
  EXPECT_EQ(cursor->restLength(), 4.0f);
  EXPECT_NEAR(hook->transform().position().y, 6.0f, 0.1f);
  EXPECT_NEAR(hook->transform().position().x, 0.0f, 1e-3f);
}

TEST_F(Ropes, TheCursorSetsTheLengthAndReadsItBack) {
  seconds(1.0);
  // The close pairs check that a change as small as 1/60 or 0.02 is kept exactly. The last entry,
  // 3, leaves the hook at 10 - 3 = 7.
  const float lengths[] = {2.5f, 2.5f - 1.0f / 60.0f, 7.3f, 7.3f + 0.02f, 3.0f};
  for (float len : lengths) {
    cursor->changeLength(len);
    EXPECT_EQ(cursor->restLength(), len);  // exactly what was asked, before and after steps
    step();
    EXPECT_EQ(cursor->restLength(), len);
  }
  seconds(3.0);
  EXPECT_NEAR(hook->transform().position().y, 7.0f, 0.1f);
  EXPECT_NEAR(rope->currentLength(), 3.0f, 0.1f);
}

TEST_F(Ropes, ReelingInMovesTheHookSmoothly) {
  seconds(2.0);
  float last = hook->transform().position().y;
  for (int i = 0; i < 100; ++i) {
    // One unit of rope per second, the crane's winch speed.
    cursor->changeLength(cursor->restLength() - 0.02f);
    step();
    const float y = hook->transform().position().y;
    EXPECT_LT(std::abs(y - last), 0.1f) << i;  // never jumps
    last = y;
  }
  // 100 steps of 0.02 take 2 units off the rest length of 4, so the hook rises from 6 to 10 - 2 =
  // 8.
  EXPECT_NEAR(last, 8.0f, 0.15f);
  cursor->changeLength(-5.0f);
  EXPECT_EQ(cursor->restLength(), Rope::kMinLength);
}

TEST_F(Ropes, TheHooksTriggerMeetsALoad) {
  GameObject& load = box("Load", {0, 4.5f, 0}, {1, 1, 1});
  seconds(1.0);
  // The load spans heights 4 to 5. Length 5.2 lowers the hook from 6 to 4.8, inside it.
  cursor->changeLength(5.2f);
  seconds(1.0);
  EXPECT_EQ(rec(*hook).calls, (std::vector<std::string>{"enter:Load"}));
  EXPECT_EQ(rec(load).calls, (std::vector<std::string>{"enter:Hook"}));
}

}  // namespace
}  // namespace physics_test
