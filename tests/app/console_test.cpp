// What the program says on standard error, and what it leaves behind when it dies of a fault.
#include "tests/support/game_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Result = rc_test::GameResult;

class Console : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  Console() : GameProcess("rc-console", rc_test::Streams::Separate) {}

  /// A run of the main menu that logs to `log` as well.
  Result mainMenu(const fs::path& log, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--seconds", "3", "--scene", "MainMenu", "--prefs", prefs(), "--log", log.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args);
  }
  std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
  }
};

// The game's running commentary ("Dont destroy : Music", the visit count, fetch failures the
// game shrugs off) is for the log file; standard error stays for what a player can act on.
TEST_F(Console, DefaultRunKeepsCommentaryInTheLogFileAndVerboseShowsIt) {
  const fs::path quietLog = dir() / "quiet.log";
  const Result quiet = mainMenu(quietLog);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  const std::vector<std::string> logged = rc_test::readLines(quietLog);
  ASSERT_TRUE(rc_test::inOrder(logged, {"Dont destroy : Music"}));
  EXPECT_EQ(quiet.err, "") << "a headless main menu has nothing a player must read";

  const fs::path verboseLog = dir() / "verbose.log";
  const Result verbose = mainMenu(verboseLog, {"--verbose"});
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
  EXPECT_EQ(lines(verbose.err), rc_test::readLines(verboseLog));
}

/// Waits until the file holds `text`, at most about ten seconds.
bool waitForText(const fs::path& file, const std::string& text) {
  for (int i = 0; i < 1000; ++i) {
    if (rc_test::readFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<fs::path> reportsIn(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().filename().string().starts_with("crash-")) out.push_back(e.path());
  }
  return out;
}

// A fault mid-run: the report names it, holds a backtrace and the run's last log lines, the
// process still dies by the signal, the store is left exactly as the last commit wrote it, and
// the next launch names the report once.
TEST_F(Console, FaultLeavesAReportAndTheNextLaunchNamesIt) {
  ASSERT_EQ(run({"prefs", "set", "PolicyAgreed", "1", "--prefs", prefs()}).exitCode, 0);
  const fs::path log = dir() / "run.log";
  const pid_t pid = start({"--headless", "--scene", "MainMenu", "--prefs", prefs(), "--log", log.string()});
  const bool inMenu = waitForText(log, "Dont destroy : Music");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // past the menu's first commit
  auto store = [&] { return rc_test::readFile(prefs()) + "|" + rc_test::readFile(prefs() + "-wal"); };
  const std::string storeBefore = store();
  // To the game's main thread, as a fault there is raised: sent to the process, the signal may
  // land on any of its threads (under emulation it often does), whose backtrace has no main.
  if (inMenu) {
    syscall(SYS_tgkill, pid, pid, SIGSEGV);
  } else {
    kill(pid, SIGKILL);
  }
  const Result crashed = finish(pid);
  ASSERT_TRUE(inMenu) << "the main menu never started";

  EXPECT_EQ(crashed.exitCode, 128 + SIGSEGV);
  const fs::path state = dir() / "state" / "rebuild-city";
  const std::vector<fs::path> reports = reportsIn(state);
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = rc_test::readFile(reports[0]);
  EXPECT_TRUE(report.starts_with("rebuild-city crashed: SIGSEGV")) << report;
  EXPECT_NE(report.find("backtrace:\n"), std::string::npos) << report;
  EXPECT_NE(report.find("(main+"), std::string::npos) << "the backtrace reaches main:\n" << report;
  EXPECT_NE(report.find("last log lines:\nDont destroy : Music\n"), std::string::npos) << report;
  EXPECT_NE(crashed.err.find("rebuild-city crashed: SIGSEGV"), std::string::npos) << crashed.err;
  EXPECT_EQ(store(), storeBefore);

  const fs::path next = dir() / "next.log";
  for (int launch = 0; launch < 2; ++launch) {
    fs::remove(next);
    ASSERT_EQ(run({"--headless", "--frames", "2", "--prefs", prefs(), "--log", next.string()}).exitCode, 0);
    const std::string named = "the last run crashed; its report is " + reports[0].string();
    EXPECT_EQ(rc_test::readFile(next).find(named) != std::string::npos, launch == 0) << "launch " << launch;
  }
}

// Each screen a session passes through is one event line in the analytics file, in order.
TEST_F(Console, SessionWritesTheScreensItShowedToTheAnalyticsFile) {
  ASSERT_EQ(run({"prefs", "set", "PolicyAgreed", "1", "--prefs", prefs()}).exitCode, 0);
  const Result r = run({"--headless", "--seconds", "10", "--prefs", prefs()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> names;
  for (const std::string& line : rc_test::readLines(dir() / "state" / "rebuild-city" / "analytics.jsonl")) {
    const std::string_view field = "\"kind\":\"event\",\"name\":\"";
    const std::size_t at = line.find(field);
    ASSERT_NE(at, std::string::npos) << line;
    ASSERT_TRUE(line.starts_with("{\"time\":\"")) << line;
    const std::size_t from = at + field.size();
    names.push_back(line.substr(from, line.find('"', from) - from));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"PrivacyPolicy", "MainMenu"}));
}

}  // namespace
