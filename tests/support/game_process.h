// The real rebuild-city program run by a test as a child process: a temporary folder of its
// own, the game's XDG folders pointed there (so nothing of the machine's player is read or
// written), an environment the test may change, and what the run printed, logged and stored
// read back afterwards. Link rc_game_process: it names the program in RC_GAME_BINARY, builds it
// before the test, and names the loopback address a run fetches from (RC_UNREACHABLE_HOST).
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace rc_test {

/// A whole file, empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// A file line by line (a run's log, say).
inline std::vector<std::string> readLines(const std::filesystem::path& p) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(p));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The lines appear in this order (others may come between).
inline ::testing::AssertionResult inOrder(const std::vector<std::string>& log, const std::vector<std::string>& want) {
  std::size_t next = 0;
  for (const std::string& line : log) {
    if (next < want.size() && line == want[next]) ++next;
  }
  if (next == want.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "missing or out of order: \"" << want[next] << "\"";
}

/// How a run ended and what it printed. With merged streams `out` holds both and `err` is empty.
struct GameResult {
  int exitCode = -1;  // 128 + the signal when a signal ended it; -1 when it never started
  std::string out;
  std::string err;
};

enum class Streams {
  Merged,    // standard error goes where standard output goes, in the order written
  Separate,  // each to a file of its own
};

class GameProcess {
 public:
  /// Makes a fresh folder "<prefix>-XXXXXX" in the system's temporary folder (throws when it
  /// cannot) and an environment of the test's own, with the game's XDG folders inside it.
  explicit GameProcess(const std::string& prefix, Streams streams = Streams::Merged, std::string binary = RC_GAME_BINARY)
      : binary_(std::move(binary)), streams_(streams) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
    folder_ = pattern;
    for (char** e = environ; *e; ++e) env_.emplace_back(*e);
    setEnv("XDG_DATA_HOME", (folder_ / "data").string());
    setEnv("XDG_CONFIG_HOME", (folder_ / "config").string());
    setEnv("XDG_STATE_HOME", (folder_ / "state").string());
    setEnv("XDG_CACHE_HOME", (folder_ / "cache").string());  // shader programs compiled, never loaded
  }
  ~GameProcess() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  /// The run's own folder, removed with this object.
  const std::filesystem::path& dir() const { return folder_; }

  /// The store the game is pointed at with `--prefs` unless a test names another.
  std::string prefs() const { return (folder_ / "prefs.sqlite").string(); }

  /// Sets a variable of the game's environment, replacing one inherited.
  void setEnv(const std::string& name, const std::string& value) {
    std::erase_if(env_, [&](const std::string& e) { return e.starts_with(name + "="); });
    env_.push_back(name + "=" + value);
  }

  /// Drops every variable but these, for runs that must not see the machine's environment.
  void keepOnlyEnv(const std::vector<std::string>& names) {
    std::erase_if(env_, [&](const std::string& e) {
      return std::none_of(names.begin(), names.end(), [&](const std::string& n) { return e.starts_with(n + "="); });
    });
  }

  /// Starts the program with these arguments; -1 (and a test failure) when it cannot start.
  /// The game's content endpoints are pointed at a loopback port nothing listens on, so a run
  /// never looks up an outside host; a test that serves content sets its own hosts with
  /// `--set hosts.feed=...`, which comes later on the command line and wins.
  pid_t start(std::vector<std::string> args) {
    offline(args);
    args.insert(args.begin(), binary_);
    const std::string program = emulated(args);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env_) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile().c_str(), kFlags, 0644);
    if (streams_ == Streams::Separate) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile().c_str(), kFlags, 0644);
    } else {
      posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << binary_;
    return rc == 0 ? pid : -1;
  }

  /// Waits for a run that `start` began and reads what it printed.
  GameResult finish(pid_t pid) {
    GameResult r;
    if (pid > 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    r.out = readFile(outFile());
    if (streams_ == Streams::Separate) r.err = readFile(errFile());
    return r;
  }

  /// One whole run.
  GameResult run(std::vector<std::string> args) { return finish(start(std::move(args))); }

  /// One value of the store as `prefs get` prints it (without the line end), or "<absent>".
  std::string prefsGet(const std::string& key, const std::string& store) {
    GameResult r = run({"prefs", "get", key, "--prefs", store});
    if (r.exitCode != 0) return "<absent>";
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
    return r.out;
  }
  std::string prefsGet(const std::string& key) { return prefsGet(key, prefs()); }

 private:
  std::filesystem::path outFile() const { return folder_ / (streams_ == Streams::Separate ? "stdout" : "out"); }
  std::filesystem::path errFile() const { return folder_ / "stderr"; }

  /// Puts the offline hosts right after the game program: first among its arguments, or after
  /// the game's path in the arguments of a launcher (setpriv) that starts it.
  void offline(std::vector<std::string>& args) const {
    auto at = args.begin();
    if (binary_ != RC_GAME_BINARY) {
      at = std::find(args.begin(), args.end(), std::string(RC_GAME_BINARY));
      if (at == args.end()) return;  // some other program
      ++at;
    }
    args.insert(at, {"--set", std::string("hosts.feed=") + RC_UNREACHABLE_HOST, "--set",
                     std::string("hosts.ads_switch=") + RC_UNREACHABLE_HOST});
  }

  /// The program to spawn for these arguments (the game's path first, or a launcher's). A
  /// cross-built game starts under the build's emulator, put before the game's path.
  std::string emulated(std::vector<std::string>& args) const {
#ifdef RC_TEST_EMULATOR
    std::vector<std::string> emulator;
    std::istringstream words(RC_TEST_EMULATOR);
    for (std::string w; std::getline(words, w, '|');) emulator.push_back(w);
    const bool isGame = binary_ == RC_GAME_BINARY || std::filesystem::path(binary_).filename() == "rebuild-city";
    auto at = isGame ? args.begin() : std::find(args.begin() + 1, args.end(), std::string(RC_GAME_BINARY));
    if (at == args.end()) return binary_;
    args.insert(at, emulator.begin(), emulator.end());
    return isGame ? emulator.front() : binary_;
#else
    (void)args;
    return binary_;
#endif
  }

  std::string binary_;
  Streams streams_;
  std::filesystem::path folder_;
  std::vector<std::string> env_;
};

}  // namespace rc_test
