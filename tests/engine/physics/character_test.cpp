#include "physics_fixture.h"

namespace physics_test {
namespace {

/// Falls under gravity and walks at a set velocity, the way game code drives a controller.
class Walker : public Behaviour {
 public:
  Vec3 walk{0.0f};
  float fall = 0.0f;
  void fixedUpdate() override {
    auto* cc = getComponent<CharacterController>();
    const float dt = world().time().fixedDeltaTime;
    fall = cc->isGrounded() ? -1.0f : fall - 9.81f * dt;
    cc->move((walk + Vec3(0, fall, 0)) * dt);
  }
};

struct Characters : PhysicsFixture {
  GameObject& character(Vec3 pos) {
    GameObject& go = w.world.createObject("Hero");
    go.transform().setPosition(pos);
    go.addComponent<CharacterController>();  // radius 0.5, height 2, centred on the origin
    go.addComponent<Walker>();
    return go;
  }
};

TEST_F(Characters, LandsOnTheGroundAndReportsGrounded) {
  ground();
  GameObject& hero = character({0, 4, 0});
  auto* cc = hero.getComponent<CharacterController>();
  step(2);
  EXPECT_FALSE(cc->isGrounded());
  seconds(2.0);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(hero.transform().position().y, 1.0f, 0.05f);  // half its height above the ground
  seconds(1.0);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(hero.transform().position().y, 1.0f, 0.05f);
}

TEST_F(Characters, SlidesAlongAWallInsteadOfStopping) {
  ground();
  box("Wall", {0, 1, 3}, {20, 2, 1});
  GameObject& hero = character({0, 1.05f, 0});
  hero.getComponent<Walker>()->walk = {2, 0, 2};  // diagonally into the wall
  seconds(2.0);
  const Vec3 p = hero.transform().position();
  EXPECT_LT(p.z, 2.5f - 0.5f + 0.01f);  // never inside the wall
  EXPECT_GT(p.z, 1.9f);                 // but against it
  EXPECT_GT(p.x, 3.0f);                 // and sliding along it
  EXPECT_TRUE(hero.getComponent<CharacterController>()->collisionFlags() & kCollidedSides);
}

TEST_F(Characters, TriggersSeeTheControllerLikeABody) {
  ground();
  GameObject& zone = box("Zone", {3, 1, 0}, {2, 2, 2}, Body::None, true);
  GameObject& hero = character({0, 1.05f, 0});
  hero.getComponent<Walker>()->walk = {3, 0, 0};
  seconds(1.0);
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Hero"}));
}

}  // namespace
}  // namespace physics_test
