#include "physics_fixture.h"

namespace physics_test {
namespace {

struct Joints : PhysicsFixture {
  /// Links of 0.5 m hanging from a world anchor at (0, 10, 0), laid out sideways so they swing
  /// down; each joint holds the top of its link to the bottom of the one above.
  std::vector<GameObject*> chain(int links) {
    std::vector<GameObject*> out;
    for (int i = 0; i < links; ++i) {
      GameObject& link = sphere("Link" + std::to_string(i), {0.5f * static_cast<float>(i) + 0.25f, 10, 0}, 0.1f, Body::Dynamic);
      auto* j = link.addComponent<BallJoint>();
      j->setAnchor({-0.25f, 0, 0});
      if (i > 0) j->setConnectedBody(out.back()->getComponent<RigidBody>());
      out.push_back(&link);
    }
    return out;
  }
};

TEST_F(Joints, AChainHangsStraightDownFromItsAnchor) {
  auto links = chain(6);
  for (GameObject* l : links) l->getComponent<RigidBody>()->setDrag(3.0f);
  seconds(8.0);
  EXPECT_EQ(physics.stats().joints, 6);
  for (std::size_t i = 0; i < links.size(); ++i) {
    const Vec3 p = links[i]->transform().position();
    // Each link's centre sits (i + 0.5) link lengths below the anchor (the chain stretches a little).
    EXPECT_NEAR(p.x, 0.0f, 0.15f) << i;
    EXPECT_NEAR(p.y, 10.0f - 0.5f * (static_cast<float>(i) + 0.5f), 0.1f) << i;
  }
}

TEST_F(Joints, RemovingTheTopJointDropsTheChainAndRelinkingMovesIt) {
  auto links = chain(3);
  seconds(2.0);
  EXPECT_GT(links[2]->transform().position().y, 8.0f);
  // Re-link the last link to the world: it stays up while the first two fall away.
  links[2]->getComponent<BallJoint>()->setConnectedBody(nullptr);
  EXPECT_TRUE(links[2]->getComponent<BallJoint>()->linked());
  w.world.destroy(*links[0]->getComponent<BallJoint>());
  seconds(2.0);
  EXPECT_LT(links[0]->transform().position().y, 0.0f);
  EXPECT_GT(links[2]->transform().position().y, 8.0f);
  EXPECT_EQ(physics.stats().joints, 2);
}

TEST_F(Joints, AJointWaitsForADisabledConnectedBody) {
  auto links = chain(2);
  auto* top = links[0]->getComponent<RigidBody>();
  step();
  top->setEnabled(false);  // its joints go with it
  EXPECT_FALSE(links[1]->getComponent<BallJoint>()->linked());
  top->setEnabled(true);
  step();
  EXPECT_TRUE(links[1]->getComponent<BallJoint>()->linked());
  EXPECT_TRUE(links[0]->getComponent<BallJoint>()->linked());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(Joints, ARebuiltBodyStaysHeldWhereTheJointFirstHeldIt) {
  auto links = chain(1);
  links[0]->getComponent<RigidBody>()->setDrag(3.0f);
  seconds(1.0);
  // Moved away by game code and given another collider (its body is rebuilt) in the same
  // frame: the joint still holds it to the original anchor instead of re-anchoring there.
  links[0]->transform().setPosition({5, 10, 0});
  links[0]->addComponent<SphereCollider>()->setRadius(0.05f);
  seconds(4.0);
  EXPECT_NEAR(glm::length(links[0]->transform().position() - Vec3(0, 10, 0)), 0.25f, 0.05f);
}

}  // namespace
}  // namespace physics_test
