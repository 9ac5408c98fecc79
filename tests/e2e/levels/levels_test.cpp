// The levels played through by the autopilot from the level list, as a player would: the real
// program, scenes and store. A completed level unlocks the next one in the player's store.

#include "tests/support/game_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class Levels : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  Levels() : GameProcess("rc-levels") {}

  /// Plays level N by its script on this test's store, with the levels up to N unlocked.
  rc_test::GameResult playLevel(int level, std::vector<std::string>& log) {
    run({"prefs", "set", "levelUnlock", std::to_string(level), "--prefs", prefs()});
    const fs::path logFile = dir() / "run.log";
    fs::remove(logFile);
    auto r = run({"--headless", "--seed", "1", "--scene", "LevelSelection", "--prefs", prefs(), "--log", logFile.string(),
                  "--seconds", "400", "--script", (fs::path(RC_SCRIPTS_DIR) / ("level_" + std::to_string(level) + ".yaml")).string()});
    log = rc_test::readLines(logFile);
    return r;
  }
};

// The levels whose scripts complete them today; the others are listed in the autoplay table.
TEST_F(Levels, EachPlayableLevelIsCompletedAndUnlocksTheNext) {
  for (int level : {2, 3}) {
    std::vector<std::string> log;
    const rc_test::GameResult r = playLevel(level, log);
    EXPECT_EQ(r.exitCode, 0) << "level " << level << "\n" << r.out;
    for (const std::string& line : log) EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << "level " << level << ": " << line;
    EXPECT_EQ(prefsGet("levelUnlock"), std::to_string(level + 1)) << "level " << level;
    EXPECT_EQ(prefsGet("level"), std::to_string(level)) << "level " << level;
  }
}

}  // namespace
