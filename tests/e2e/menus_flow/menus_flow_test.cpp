// The game played from launch, as a player would: the real program, scenes and store.
#include "tests/support/game_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using rc_test::inOrder;

class MenusFlow : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  MenusFlow() : GameProcess("rc-menus") {}

  using Result = rc_test::GameResult;

  Result game(std::vector<std::string> args) { return run(std::move(args)); }

  /// A scripted headless run on this test's store; the log is returned line by line.
  std::vector<std::string> play(const std::string& script, Result& r) {
    const fs::path log = dir() / "run.log";
    fs::remove(log);
    r = game({"--headless", "--seed", "7", "--prefs", store(), "--log", log.string(), "--script",
              (fs::path(RC_SCRIPTS_DIR) / script).string()});
    return rc_test::readLines(log);
  }

  /// One value of the store after the run, as `prefs get` prints it.
  std::string stored(const std::string& key) { return prefsGet(key); }

  std::string store() const { return prefs(); }
};

TEST_F(MenusFlow, FirstLaunchThroughTheMenusIntoLevelOneAndOnToLevelTwo) {
  Result r;
  const std::vector<std::string> log = play("first_launch_to_level2.yaml", r);
  // A press on an object that is not on screen fails the script and the run: each press proves
  // its screen was up at that time.
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(inOrder(log, {"Dont destroy : Music", "2", "level 1", "Level Complete Fun", "Level Complete", "level 2"}));
  for (const std::string& line : log) EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << line;

  EXPECT_EQ(stored("PolicyAgreed"), "1");
  EXPECT_EQ(stored("levelUnlock"), "2");
  EXPECT_EQ(stored("level"), "2");
  EXPECT_EQ(stored("rateUs"), "2");
}

TEST_F(MenusFlow, ALaterLaunchSkipsTheConsentPanel) {
  Result r;
  play("first_launch_to_level2.yaml", r);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::vector<std::string> log = play("agreed_launch.yaml", r);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(inOrder(log, {"Dont destroy : Music", "3", "Dont destroy : Music", "4"}))
      << "the menu twice (Back from the level list), its music kept once";
  EXPECT_EQ(stored("rateUs"), "4");
  EXPECT_EQ(stored("levelUnlock"), "2");
}

TEST_F(MenusFlow, WithoutConsentNothingMovesOn) {
  Result r = game({"--headless", "--seconds", "8", "--prefs", store()});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(stored("PolicyAgreed"), "<absent>");
  EXPECT_EQ(stored("rateUs"), "<absent>") << "the main menu was never reached";
}

}  // namespace
