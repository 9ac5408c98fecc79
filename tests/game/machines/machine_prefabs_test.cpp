// The machine prefabs have the shape the mission triggers rely on: a land vehicle's root carries
// its rigid body and car controller, and its one "Player" collider sits at the depth the parking
// bays (two below the root) or the paving checkpoints (three below) take their parents from; the
// ship's root is tagged "Boat" and carries body, collider and controller, with the hull first.
#include "engine/core/transform.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/machines/ship_controller.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// Every object below root (root itself included) tagged tag, with its depth below root.
void collectTagged(const engine::Transform& t, const std::string& tag, int depth,
                   std::vector<std::pair<const engine::GameObject*, int>>& out) {
  if (t.gameObject().tag() == tag) out.emplace_back(&t.gameObject(), depth);
  for (const engine::Transform* child : t.children()) collectTagged(*child, tag, depth + 1, out);
}

struct MachinePrefabs : ::testing::Test {
  MachinePrefabs() { EXPECT_FALSE(engine::installSceneFiles(s.world, testing_support::sourceScenesFolder())); }
  engine::GameObject* prefab(const std::string& name) {
    engine::SceneError error;
    engine::GameObject* root = s.world.get<engine::SceneFileLoader>()->prefabTemplate(name, &error);
    EXPECT_NE(root, nullptr) << error.text();
    return root;
  }
  testing_support::Sandbox s;
};

TEST_F(MachinePrefabs, LandVehiclesCarryOnePlayerColliderAtTheDepthTheirTriggersExpect) {
  const std::pair<const char*, int> cases[] = {
      {"machines/mixer_truck", 2}, {"machines/road_roller", 2}, {"machines/crane_truck", 2}, {"machines/paver", 3}};
  for (const auto& [name, depth] : cases) {
    SCOPED_TRACE(name);
    engine::GameObject* root = prefab(name);
    if (!root) continue;
    EXPECT_NE(root->getComponent<engine::RigidBody>(), nullptr);
    EXPECT_NE(root->getComponent<engine::CarController>(), nullptr);
    std::vector<std::pair<const engine::GameObject*, int>> players;
    collectTagged(root->transform(), "Player", 0, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].second, depth);
    const auto* collider = players[0].first->getComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger());
  }
}

TEST_F(MachinePrefabs, ShipRootIsTheBoatWithItsHullFirst) {
  engine::GameObject* root = prefab("machines/ship");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->tag(), "Boat");
  EXPECT_NE(root->getComponent<game::ShipController>(), nullptr);
  auto* body = root->getComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic()) << "the ship moves by its transform; its body must follow it";
  EXPECT_NE(root->getComponent<engine::Collider>(), nullptr);
  ASSERT_GT(root->transform().childCount(), 0);
  EXPECT_EQ(root->transform().child(0)->gameObject().name(), "Hull");
}

}  // namespace

namespace {

/// The machines as the levels place them: in "GamePlay" every collider tagged "Player" belongs to
/// a car whose root is two levels above it (the parking bays' reach) or three (the paving
/// checkpoints'), with nothing driving nearer.
TEST(GamePlayMachines, EveryPlayerColliderSitsWhereTheMissionTriggersLook) {
  testing_support::Sandbox s;
  ASSERT_TRUE(s.load("GamePlay"));
  // Level roots wait inactive until their level is played: walk every object, active or not.
  std::vector<std::pair<const engine::GameObject*, int>> players;
  for (engine::GameObject* root : s.world.roots()) collectTagged(root->transform(), "Player", 0, players);
  int checked = 0;
  for (const auto& [tagged, rootDepth] : players) {
    if (!tagged->getComponent<engine::Collider>()) continue;
    SCOPED_TRACE(tagged->path());
    int depth = 0;
    const engine::Transform* t = &tagged->transform();
    while (t && !t->gameObject().getComponent<engine::CarController>()) {
      t = t->parent();
      ++depth;
    }
    ASSERT_NE(t, nullptr) << "a Player collider outside any car";
    EXPECT_TRUE(depth == 2 || depth == 3) << "its car is " << depth << " levels up";
    EXPECT_NE(t->gameObject().getComponent<engine::RigidBody>(), nullptr);
    ++checked;
  }
  EXPECT_GE(checked, 1) << "the crane truck at least";
}

}  // namespace
