// Level activation: the stored level's root, the spawn point, the test switch.
#include "tests/game/flow/flow_fixture.h"

#include <cstdint>

namespace flow_test {
namespace {

// Runs the flow scene and checks which of its ten level roots ends up active and where the player
// stands. Each test stores progress, builds the scene, may then change fields of the level
// manager, and only after that starts it, so the first step already sees them.
TEST_F(FlowTest, StoredLevelIsActivatedAndThePlayerPlacedAtItsSpawn) {
  storeProgress(4, 6);
  buildScene();
  w.log.clear();
  start();
  // Roots are indexed from 0, so level 4 is index 3; checking all ten also catches a second active
  // root.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(levelRoots[static_cast<std::size_t>(i)]->activeSelf(), i == 3) << i;
  EXPECT_EQ(player->transform().position(), (engine::Vec3{30.0f, 0.0f, 5.0f}));
  EXPECT_EQ(levelManager->currentLevel(), 4);
  EXPECT_TRUE(w.log.contains("level 4"));
}

TEST_F(FlowTest, TestSwitchOverwritesTheStoredLevel) {
  storeProgress(2, 2);
  buildScene();
  levelManager->testLevel = true;
  levelManager->testLevelNum = 7;
  start();
  EXPECT_TRUE(levelRoots[6]->activeSelf());
  EXPECT_FALSE(levelRoots[1]->activeSelf());
  EXPECT_EQ(store->getInt("level", -1), 7);
  EXPECT_TRUE(w.log.contains("level 7"));
}

TEST_F(FlowTest, WithoutRespawnThePlayerStays) {
  storeProgress(5, 5);
  buildScene();
  levelManager->respawnPlayer = false;
  player->transform().setPosition({1.0f, 2.0f, 3.0f});
  start();
  EXPECT_EQ(player->transform().position(), (engine::Vec3{1.0f, 2.0f, 3.0f}));
}

TEST_F(FlowTest, TestSwitchToALevelOutsideTheSceneIsLoggedNotFatal) {
  // INT32_MIN is included because level - 1 would overflow if it were computed before the range
  // check.
  for (int level : {0, 11, -3, INT32_MIN}) {
    SCOPED_TRACE(level);
    testing_support::TestWorld tw;
    storeProgress(1, 10);
    // These pointers lead into the previous round's world, which is already destroyed.
    levelRoots.clear();
    buildSceneIn(tw, 10);
    levelManager->testLevel = true;
    levelManager->testLevelNum = level;
    tw.step();
    for (auto* root : levelRoots) EXPECT_FALSE(root->activeSelf());
    EXPECT_TRUE(tw.log.contains("no level root for level " + std::to_string(level)));
  }
}

}  // namespace
}  // namespace flow_test
