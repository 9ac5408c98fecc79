// The tasks sandbox played by its script in the real program, headless: the mixer truck is
// driven into the bay with the throttle, parked and faded, handed the mixer button, unloads onto
// the nine patches beside the bay (which completes level 9) and is released for the second
// block. The log and the store (reopened, as a restart would) must show it.
#include "engine/store/key_value_store.h"
#include "tests/support/game_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(TasksSandboxRun, TheTruckParksIsHandedTheMixerAndItsPourCompletesTheLevel) {
  rc_test::GameProcess game("rc-tasks-e2e");
  const char* src = std::getenv("RC_SOURCE_DIR");
  const fs::path source = src ? fs::path(src) : fs::current_path();
  game.keepOnlyEnv({"ASAN_OPTIONS"});
  game.setEnv("RC_GAME_ROOT", source.string());
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME"}) game.setEnv(name, game.dir().string());
  {
    auto store = engine::KeyValueStore::open(game.prefs());
    store->setInt("level", 9);
    store->setInt("levelUnlock", 9);
    ASSERT_TRUE(store->commit());
  }
  const fs::path log = game.dir() / "run.log";
  const rc_test::GameResult r =
      game.run({"--headless", "--scene", "sandbox/tasks", "--script", (source / "tests/e2e/tasks/park_and_unload.yaml").string(),
                "--prefs", game.prefs(), "--log", log.string(), "--seed", "3", "--seconds", "30"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto lines = rc_test::readLines(log);
  EXPECT_TRUE(rc_test::inOrder(lines, {"level 9", "Level Complete Fun", "Level Complete", "Disable"})) << r.out;
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.starts_with("error: ")) << line;
    EXPECT_EQ(line.find("nothing pressed"), std::string::npos) << "the mixer button was there to press: " << line;
  }
  auto store = engine::KeyValueStore::open(game.prefs());
  EXPECT_EQ(store->getInt("level", 0), 9);
  EXPECT_EQ(store->getInt("levelUnlock", 0), 10) << "completing the frontier level unlocked the next";
}

}  // namespace
