// The game played from launch, as a player would: the real program, scenes and store.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class MenusFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rc-menus-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The game's XDG folders point here, so nothing of the machine's player is touched.
    env_ = {"XDG_DATA_HOME=" + (dir_ / "data").string(), "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_STATE_HOME=" + (dir_ / "state").string()};
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("XDG_DATA_HOME=", 0) != 0 && v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("XDG_STATE_HOME=", 0) != 0) {
        env_.push_back(v);
      }
    }
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  struct Result {
    int exitCode = -1;
    std::string out;
  };

  Result game(std::vector<std::string> args) {
    args.insert(args.begin(), RC_GAME_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env_) envp.push_back(e.data());
    envp.push_back(nullptr);
    const fs::path out = dir_ / "out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, RC_GAME_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = read(out);
    return r;
  }

  /// A scripted headless run on this test's store; the log is returned line by line.
  std::vector<std::string> play(const std::string& script, Result& r) {
    const fs::path log = dir_ / "run.log";
    fs::remove(log);
    r = game({"--headless", "--seed", "7", "--prefs", store(), "--log", log.string(), "--script",
              (fs::path(RC_SCRIPTS_DIR) / script).string()});
    std::vector<std::string> lines;
    std::istringstream in(read(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  /// One value of the store after the run, as `prefs get` prints it.
  std::string stored(const std::string& key) {
    Result r = game({"prefs", "get", key, "--prefs", store()});
    if (r.exitCode != 0) return "<absent>";
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
    return r.out;
  }

  std::string store() const { return (dir_ / "prefs.sqlite").string(); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  /// The lines appear in this order (others may come between).
  static ::testing::AssertionResult inOrder(const std::vector<std::string>& log, const std::vector<std::string>& want) {
    std::size_t next = 0;
    for (const std::string& line : log) {
      if (next < want.size() && line == want[next]) ++next;
    }
    if (next == want.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing or out of order: \"" << want[next] << "\"";
  }

  fs::path dir_;
  std::vector<std::string> env_;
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
