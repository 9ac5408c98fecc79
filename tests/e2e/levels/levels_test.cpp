// The levels played through by the autopilot from the level list, as a player would: the real
// program, scenes and store. A completed level unlocks the next one in the player's store.

#include "tests/support/game_process.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Levels : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  Levels() : GameProcess("rc-levels") {}

  /// Plays level N by its script on this test's store, with the levels up to N unlocked.
  rc_test::GameResult playLevel(int level, std::vector<std::string>& log, const std::string& script = {},
                                 std::vector<std::string> extra = {}) {
    run({"prefs", "set", "levelUnlock", std::to_string(level), "--prefs", prefs()});
    const fs::path logFile = dir() / "run.log";
    fs::remove(logFile);
    const std::string file = script.empty() ? "level_" + std::to_string(level) + ".yaml" : script;
    std::vector<std::string> args = {"--headless", "--seed", "1", "--scene", "LevelSelection", "--prefs", prefs(), "--log", logFile.string(),
                                     "--seconds", "400", "--script", (fs::path(RC_SCRIPTS_DIR) / file).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = run(args);
    log = rc_test::readLines(logFile);
    return r;
  }
};

// Every level, each from the level list on a store with the levels up to it unlocked.
TEST_F(Levels, EachLevelIsCompletedAndUnlocksTheNext) {
  const int levels = testing_support::levelsInGamePlay();
  ASSERT_GT(levels, 0);
  for (int level = 1; level <= levels; ++level) {
    std::vector<std::string> log;
    const rc_test::GameResult r = playLevel(level, log);
    EXPECT_EQ(r.exitCode, 0) << "level " << level << "\n" << r.out;
    for (const std::string& line : log) EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << "level " << level << ": " << line;
    // The last level has nothing after it to unlock.
    EXPECT_EQ(prefsGet("levelUnlock"), std::to_string(std::min(level + 1, levels))) << "level " << level;
    EXPECT_EQ(prefsGet("level"), std::to_string(level)) << "level " << level;
  }
}

TEST_F(Levels, ARecordedPlayReplaysToTheSameOutcome) {
  std::vector<std::string> played;
  const fs::path record = dir() / "recorded.yaml";
  ASSERT_EQ(playLevel(2, played, "", {"--record", record.string()}).exitCode, 0);
  ASSERT_EQ(prefsGet("levelUnlock"), "3");
  const std::string text = rc_test::readFile(record);
  // The taps on the level button and the briefing's close button, then the driving axes.
  EXPECT_NE(text.find("press: \"/Canvas/Levels/Level2\""), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("press: \"/Canvas/panelMission/btnCloseBriefing\""), std::string::npos);
  EXPECT_NE(text.find("axis: Vertical"), std::string::npos);

  std::vector<std::string> replayed;
  ASSERT_EQ(playLevel(2, replayed, record.string()).exitCode, 0);
  EXPECT_EQ(prefsGet("levelUnlock"), "3");
  // The content endpoints are an unreachable loopback port here: the refused fetches are logged
  // with the milliseconds the attempt took, which are the machine's, not the run's.
  auto withoutScriptLines = [](std::vector<std::string> log) {
    std::erase_if(log, [](const std::string& l) { return l.find(".yaml") != std::string::npos; });
    const std::regex wallTime(" after [0-9]+ ms");
    for (std::string& line : log) line = std::regex_replace(line, wallTime, " after some ms");
    return log;
  };
  EXPECT_EQ(withoutScriptLines(played), withoutScriptLines(replayed));
  EXPECT_TRUE(rc_test::inOrder(replayed, {"Level Complete"}));
}

TEST_F(Levels, RunningOutOfTimeShowsGameOverUnlocksNothingAndTheLogCarriesTheTimes) {
  std::vector<std::string> log;
  const rc_test::GameResult r = playLevel(3, log, "lose_time_out.yaml", {"--log-times"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(prefsGet("levelUnlock"), "3");
  // "[game time frame] text": the game-over line comes just after the 180 s countdown ran out.
  const std::regex timed(R"(\[(\d+\.\d{3}) (\d+)\] Game Over Fun)");
  bool seen = false;
  for (const std::string& line : log) {
    EXPECT_EQ(line.rfind("[", 0), 0u) << line;
    std::smatch m;
    if (!std::regex_match(line, m, timed)) continue;
    seen = true;
    EXPECT_GT(std::stod(m[1]), 180.0);
    EXPECT_LT(std::stod(m[1]), 200.0);
    EXPECT_GT(std::stoll(m[2]), 10000);
  }
  EXPECT_TRUE(seen) << "no timed game-over line";
}

// Every panel on the way answers its keys: the script fails at the first one that does not.
TEST_F(Levels, TheKeyboardAloneStartsPausesResumesAndTriesAgainAfterATimeOut) {
  std::vector<std::string> log;
  const rc_test::GameResult r = playLevel(1, log, "keys_only_time_out.yaml");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(rc_test::inOrder(log, {"level 1", "Game Over Fun", "level 1"})) << ::testing::PrintToString(log);
}

TEST_F(Levels, FallingIntoTheRiverLosesTheLevelAndUnlocksNothing) {
  std::vector<std::string> log;
  const rc_test::GameResult r = playLevel(1, log, "lose_water.yaml");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(prefsGet("levelUnlock"), "1");
  EXPECT_TRUE(rc_test::inOrder(log, {"level 1", "Game Over Fun"})) << ::testing::PrintToString(log);
  for (const std::string& line : log) EXPECT_EQ(line.find("Level Complete"), std::string::npos) << line;
}

/// The rows of the autoplay table without their wall time, which is the one column that may differ.
std::vector<std::string> tableRows(const std::string& out) {
  std::vector<std::string> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])) || line.find(" of ") != std::string::npos) continue;
    line.erase(line.rfind(' ', line.rfind(" s") - 1));
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
  }
  return rows;
}

TEST(Autoplay, TenPassingRowsWellInsideTheirCountdownsAndTheSameTableTwice) {
  // Two runs side by side, each in a process (and folder) of its own.
  rc_test::GameProcess first("rc-autoplay"), second("rc-autoplay");
  const pid_t a = first.start({"autoplay", "--log", (first.dir() / "run.log").string()});
  const pid_t b = second.start({"autoplay"});
  const rc_test::GameResult ra = first.finish(a), rb = second.finish(b);
  ASSERT_EQ(ra.exitCode, 0) << ra.out;
  EXPECT_EQ(rb.exitCode, 0) << rb.out;
  const int levels = testing_support::levelsInGamePlay();
  EXPECT_NE(ra.out.find(std::to_string(levels) + " of " + std::to_string(levels) + " levels completed"), std::string::npos) << ra.out;

  const std::vector<std::string> rows = tableRows(ra.out);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(levels)) << ra.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::istringstream row(rows[i]);
    int level = 0;
    std::string result, unit;
    double used = 0.0, countdown = 0.0;
    row >> level >> result >> used >> unit >> countdown;
    EXPECT_EQ(level, static_cast<int>(i) + 1) << rows[i];
    EXPECT_EQ(result, "pass") << rows[i];
    // A player new to the level gets at least twice what the autopilot needs.
    EXPECT_LT(used, countdown / 2.0) << rows[i];
  }
  EXPECT_EQ(rows, tableRows(rb.out));
  for (const std::string& line : rc_test::readLines(first.dir() / "run.log")) EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << line;
}

TEST(Autoplay, AtHumanSpeedEveryLevelPassesWithAQuarterOfItsCountdownLeftAndTheSameTableTwice) {
  rc_test::GameProcess first("rc-autoplay-human"), second("rc-autoplay-human");
  const pid_t a = first.start({"autoplay", "--human", "--seed", "1"});
  const pid_t b = second.start({"autoplay", "--human", "--seed", "1"});
  const rc_test::GameResult ra = first.finish(a), rb = second.finish(b);
  EXPECT_EQ(ra.exitCode, 0) << ra.out;
  const std::vector<std::string> rows = tableRows(ra.out);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(testing_support::levelsInGamePlay())) << ra.out;
  EXPECT_EQ(rows, tableRows(rb.out));
  // Under the human model "pass" is a level finished with at least a quarter of its countdown
  // left; one finished with less says "slow", one not finished "failed".
  for (const std::string& row : rows) {
    std::istringstream fields(row);
    int level = 0;
    std::string result;
    fields >> level >> result;
    EXPECT_EQ(result, "pass") << row;
  }
}

}  // namespace
