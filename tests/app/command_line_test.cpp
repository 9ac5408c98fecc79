#include "tests/support/game_process.h"
#include "tools/feed_server/feed_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Result = rc_test::GameResult;
using rc_test::readFile;

/// Each test gets its own folders for the store, the settings and the log; standard output and
/// standard error are kept apart, as a tool reading the program would see them.
class Game : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  Game() : GameProcess("rc-app", rc_test::Streams::Separate) {}

  /// A copy of the game's scenes under a root of its own, for breaking.
  fs::path copyOfScenes() {
    const fs::path root = dir_ / "root";
    fs::create_directories(root);
    fs::copy(fs::path(RC_SOURCE_ROOT) / "scenes", root / "scenes", fs::copy_options::recursive);
    setEnv("RC_GAME_ROOT", root.string());
    return root / "scenes";
  }

  const fs::path dir_ = dir();
};

/// The game run as a player who owns the store's folder. Root writes any file whatever its
/// mode, so then the game runs as the nobody account (setpriv, from util-linux).
class PlayerGame : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  static constexpr unsigned kNobody = 65534;
  PlayerGame() : GameProcess("rc-player", rc_test::Streams::Separate, asRoot() ? "/usr/bin/setpriv" : RC_GAME_BINARY) {
    fs::permissions(dir(), fs::perms::all);  // the game writes its log and XDG folders here
  }
  static bool asRoot() { return geteuid() == 0; }

  Result play(std::vector<std::string> args) {
    if (asRoot()) args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", RC_GAME_BINARY});
    return run(std::move(args));
  }
  /// Gives the folder and what is in it to the player.
  void handOver(const fs::path& folder) {
    if (!asRoot()) return;
    ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
    for (const auto& e : fs::directory_iterator(folder)) ASSERT_EQ(chown(e.path().c_str(), kNobody, kNobody), 0);
  }
};

// A store the player cannot write keeps their progress on screen; nothing on disk changes and
// the run says, by its exit status, that this run's progress was not kept.
TEST_F(PlayerGame, ReadOnlyStoreKeepsTheStoredProgress) {
  const fs::path saves = dir() / "saves";
  fs::create_directories(saves);
  const std::string store = (saves / "prefs.sqlite").string();
  handOver(saves);
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"PolicyAgreed", "1"}, {"levelUnlock", "3"}, {"rateUs", "5"}}) {
    ASSERT_EQ(play({"prefs", "set", key, value, "--prefs", store}).exitCode, 0);
  }
  struct Case {
    const char* name;
    fs::perms storeMode;
    fs::perms folderMode;
  };
  const fs::perms r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms x = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const std::vector<Case> cases = {
      {"read-only file", r, r | x | fs::perms::owner_write},
      {"read-only folder", r | fs::perms::owner_write, r | x},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handOver(saves);
    fs::permissions(store, c.storeMode);
    fs::permissions(saves, c.folderMode);
    const std::string before = readFile(store);
    const fs::path log = dir() / "run.log";
    fs::remove(log);
    const Result res = play({"--headless", "--prefs", store, "--log", log.string(), "--script",
                             (fs::path(RC_SOURCE_ROOT) / "tests/app/read_only_store.yaml").string()});
    const std::vector<std::string> lines = rc_test::readLines(log);
    EXPECT_EQ(res.exitCode, 1) << res.err;
    // The stored consent skips the panel (the script's presses would fail otherwise), the
    // visit counter goes on from 5, and the unlocked level 3 starts.
    EXPECT_TRUE(rc_test::inOrder(lines, {"6", "level 3"})) << res.err;
    const auto notices = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("progress can't be saved") != std::string::npos; });
    EXPECT_EQ(notices, 1) << res.err;
    EXPECT_EQ(readFile(store), before);
    fs::permissions(saves, fs::perms::owner_all);
    fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(play({"prefs", "get", "rateUs", "--prefs", store}).out, "5\n");
}

TEST_F(Game, HeadlessRunOfTwoSecondsExitsCleanly) {
  const Result r = run({"--headless", "--seconds", "2", "--prefs", prefs(), "--log", (dir_ / "run.log").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(prefs()));
  EXPECT_TRUE(fs::exists(dir_ / "run.log"));
  EXPECT_EQ(r.err.find("error: "), std::string::npos) << r.err;
}

TEST_F(Game, StoreLivesInTheXdgDataFolderByDefault) {
  const Result r = run({"--headless", "--frames", "3"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "data" / "rebuild-city" / "prefs.sqlite"));
}

/// The process has a handler of its own for SIGTERM.
bool catchesTerm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1u) != 0;
  }
  return false;
}

// The first thing a run opens is its log file; by then a SIGTERM already means "quit in order".
TEST_F(Game, StopSignalsAreCaughtBeforeAnythingIsOpened) {
  const fs::path log = dir_ / "early.log";
  const pid_t pid = start({"--headless", "--prefs", prefs(), "--log", log.string()});  // runs until told
  bool opened = false;
  bool caught = false;
  for (int i = 0; i < 2000000 && !opened; ++i) {
    if (fs::exists(log)) {
      opened = true;
      caught = catchesTerm(pid);
    }
  }
  kill(pid, opened && caught ? SIGTERM : SIGKILL);
  const Result r = finish(pid);
  ASSERT_TRUE(opened) << "the run opened no log";
  EXPECT_TRUE(caught) << "the log was open before SIGTERM was caught";
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(Game, StopSignalEndsARunInOrder) {
  const pid_t pid = start({"--headless", "--prefs", prefs()});  // no limit: runs until told
  // Wait until the game catches SIGTERM, so the signal tests the orderly path and not the
  // default one. Its store is opened after the handlers are in: under an emulator, which
  // catches every signal itself, that is the only sign.
  bool ready = false;
  for (int i = 0; i < 1000 && !(ready = catchesTerm(pid) && fs::exists(prefs())); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ready) {
    kill(pid, SIGKILL);
    finish(pid);
    FAIL() << "the game never got ready for SIGTERM";
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(pid, SIGTERM);
  const Result r = finish(pid);
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

// SIGTERM at each edge of the program's life (main's first statement, just before the store
// opens, after the run's last commit, main's last statement) still ends it in order: exit 0 and
// the store as it was, readable and not set aside.
TEST_F(Game, StopSignalAtTheEdgesOfTheRunExitsInOrder) {
  ASSERT_EQ(run({"prefs", "set", "levelUnlock", "3", "--prefs", prefs()}).exitCode, 0);
  for (const char* point : {"main", "store", "teardown", "exit"}) {
    const fs::path paused = dir_ / (std::string(point) + ".paused");
    setEnv("RC_PAUSE_AT", std::string(point) + ":" + paused.string());
    const pid_t pid = start({"--headless", "--frames", "30", "--prefs", prefs()});
    bool there = false;
    for (int i = 0; i < 2000 && !(there = fs::exists(paused)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, there ? SIGTERM : SIGKILL);
    const Result r = finish(pid);
    ASSERT_TRUE(there) << point << ": the run never got there\n" << r.err;
    EXPECT_EQ(r.exitCode, 0) << point << "\n" << r.err;
    setEnv("RC_PAUSE_AT", "");
    EXPECT_EQ(prefsGet("levelUnlock"), "3") << point;
    EXPECT_FALSE(fs::exists(prefs() + ".bad")) << point;
  }
}

// A headless run in lockstep against a server that never answers waits for it, but a quit
// still ends it at once and in order.
TEST_F(Game, StopSignalEndsALockstepWaitOnASilentServer) {
  feed_server::FeedServer server;
  ASSERT_TRUE(server.start());
  server.setFault(feed_server::Fault::NeverAnswers, "");
  ASSERT_EQ(run({"prefs", "set", "PolicyAgreed", "1", "--prefs", prefs()}).exitCode, 0);  // straight on to the ad layer
  const pid_t pid = start({"--headless", "--prefs", prefs(), "--set", "hosts.ads_switch=" + server.base(), "--set",
                           "hosts.feed=" + server.base()});
  // The ad switch and the feeds are asked for at launch; once the server has a request, the
  // run is waiting for it.
  auto asked = [&] {
    return server.hits(feed_server::FeedServer::kAdSwitch) + server.hits(feed_server::FeedServer::kFeedGoogle) +
           server.hits(feed_server::FeedServer::kFeedApple);
  };
  for (int i = 0; i < 1000 && asked() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (asked() == 0) {
    kill(pid, SIGKILL);
    finish(pid);
    FAIL() << "the run never asked the server";
  }
  kill(pid, SIGTERM);
  // Well short of the fetch's own 10 s low-speed limit, which is what it waited for before.
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    siginfo_t info{};
    ended = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
  }
  if (!ended) kill(pid, SIGKILL);
  const Result r = finish(pid);
  EXPECT_TRUE(ended) << "SIGTERM did not end the lockstep wait";
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(Game, AKeyboardAloneGetsFromLaunchIntoALevel) {
  const fs::path log = dir_ / "run.log";
  const Result r = run({"--headless", "--prefs", prefs(), "--log", log.string(), "--script",
                        (fs::path(RC_SOURCE_ROOT) / "tests/app/keyboard_only.yaml").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(rc_test::inOrder(rc_test::readLines(log), {"2", "level 1"})) << r.err;
  EXPECT_EQ(prefsGet("PolicyAgreed"), "1");
}

TEST_F(Game, BadCommandLinesAndSettingsAreUsageErrors) {
  std::ofstream(dir_ / "user.yaml") << "window:\n  depth: 3\n";
  struct Case {
    std::vector<std::string> args;
    const char* expected;  // in standard error
  };
  const std::vector<Case> cases = {
      {{"--headless", "--set", "window.colour=red"}, "unknown key \"window.colour\""},
      {{"--headless", "--set", "window.width=wide"}, "window.width: expected an integer"},
      {{"--headless", "--settings", (dir_ / "user.yaml").string()}, "unknown key \"window.depth\""},
      {{"--headless", "--settings", (dir_ / "missing.yaml").string()}, "missing.yaml: no such file"},
      {{"--headless", "--seconds", "1", "--frames", "2"}, "excludes"},
      {{"--headless", "--screenshot", "soon:shot.png"}, "expected SECONDS:FILE.png"},
      {{"--headless", "--screenshot", "1:shot.jpg"}, "expected SECONDS:FILE.png"},
      {{"--headless", "--dt", "0"}, "--dt"},
      {{"--headless", "--frames", "-30"}, "--frames"},
      {{"--headless", "--seconds", "-1"}, "to 86400"},
      {{"--no-such-option"}, "no-such-option"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--prefs", prefs()});
    const Result r = run(args);
    EXPECT_EQ(r.exitCode, 2) << c.args.back();
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args.back() << ": " << r.err;
  }
}

// A typo in the player's own settings file is logged with its place and skipped; the same file
// named with --settings is a developer's request and stops the run.
TEST_F(Game, TyposInThePlayersSettingsAreSkipped) {
  fs::create_directories(dir_ / "config" / "rebuild-city");
  const fs::path own = dir_ / "config" / "rebuild-city" / "settings.yaml";
  std::ofstream(own) << "app:\n  platform: phone\nwindow:\n  widht: 800\n  height: 600\n"
                        "input:\n  bindings: \"Q: ropeup +1; W: Vertical sideways\"\n";
  Result r = run({"--headless", "--frames", "1", "--prefs", prefs()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const std::string where : {"settings.yaml:2:13: app.platform: expected one of android|ios|other", "settings.yaml:4:3: unknown key \"window.widht\"",
                                  "input binding \"W: Vertical sideways\""}) {
    EXPECT_NE(r.err.find(where), std::string::npos) << where << "\n" << r.err;
  }
  r = run({"--headless", "--frames", "1", "--prefs", prefs(), "--settings", own.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("settings.yaml:2:13: app.platform: expected one of android|ios|other"), std::string::npos) << r.err;
  // --settings FILE is read instead of the player's own file.
  EXPECT_EQ(run({"--headless", "--frames", "1", "--prefs", prefs(), "--settings", "/dev/null"}).exitCode, 0);
}

TEST_F(Game, UnknownSceneEndsTheRunWithAnError) {
  const Result r = run({"--headless", "--frames", "1", "--scene", "NoSuchScene", "--prefs", prefs()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("NoSuchScene"), std::string::npos) << r.err;
}

TEST_F(Game, ScriptedQuitEndsTheRun) {
  std::ofstream(dir_ / "quit.yaml") << "actions:\n  - {at: 0.5, quit: true}\n";
  // No --seconds: only the script ends this run.
  Result r = run({"--headless", "--script", (dir_ / "quit.yaml").string(), "--prefs", prefs()});
  EXPECT_EQ(r.exitCode, 0) << r.err;

  struct Case {
    const char* action;
    const char* says;
  };
  for (const Case& c : {Case{"{at: 1, jump: high}", "no kind"}, Case{"{at: 1, axis: craneArn, value: 1}", "'craneArn' is not an axis"}}) {
    std::ofstream(dir_ / "bad.yaml") << "actions:\n  - {at: 0.5, quit: true}\n  - " << c.action << "\n";
    r = run({"--headless", "--script", (dir_ / "bad.yaml").string(), "--prefs", prefs()});
    EXPECT_EQ(r.exitCode, 2) << c.action;
    EXPECT_NE(r.err.find("bad.yaml:3:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// The script's own quit sits below the failing step, so it never comes: the failure itself
// ends the run, long before the run's limit. The picture due at 1 s is never taken.
TEST_F(Game, AFailedScriptStepEndsTheRunAtOnce) {
  setEnv("SDL_VIDEODRIVER", "offscreen");
  setEnv("ASAN_OPTIONS", "detect_leaks=0");
  std::ofstream(dir_ / "fails.yaml") << "actions:\n  - {at: 0.2, call: btn_pause, type: GameManager, object: /Nowhere}\n"
                                        "  - {after: 0, quit: true}\n";
  const fs::path late = dir_ / "late.png";
  const Result r = run({"--headless", "--frames", "600", "--screenshot", "1:" + late.string(), "--script",
                        (dir_ / "fails.yaml").string(), "--prefs", prefs()});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("fails.yaml:2: no object at /Nowhere"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(late)) << "the run went on past its failed step";
}

// One UI picture missing from the game root: every field that names it draws a placeholder,
// the run says so once, and level 1 still plays to its end. check-scenes still fails on it.
TEST_F(Game, AMissingPictureIsDrawnAsAPlaceholderAndTheLevelPlaysOn) {
  const fs::path source = RC_SOURCE_ROOT;
  const fs::path root = dir_ / "root";
  fs::create_directories(root / "assets" / "ui");
  fs::create_directory_symlink(source / "scenes", root / "scenes");
  for (const auto& e : fs::directory_iterator(source / "assets")) {
    if (e.path().filename() != "ui") fs::create_symlink(e.path(), root / "assets" / e.path().filename());
  }
  for (const auto& e : fs::directory_iterator(source / "assets" / "ui")) {
    if (e.path().filename() != "button_blue.png") fs::create_symlink(e.path(), root / "assets" / "ui" / e.path().filename());
  }
  setEnv("RC_GAME_ROOT", root.string());

  ASSERT_EQ(run({"prefs", "set", "levelUnlock", "1", "--prefs", prefs()}).exitCode, 0);
  const fs::path log = dir_ / "run.log";
  const Result r = run({"--headless", "--seed", "1", "--scene", "LevelSelection", "--prefs", prefs(), "--log", log.string(),
                        "--seconds", "400", "--script", (source / "tests/e2e/levels/level_1.yaml").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> errors;
  for (const std::string& line : rc_test::readLines(log)) {
    if (line.rfind("error: ", 0) == 0) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  // Where it was asked for (file:line:column: object field) and which file is missing.
  EXPECT_TRUE(std::regex_search(errors[0], std::regex(R"(scenes/\S+\.yaml:[0-9]+:[0-9]+: /\S+ Image\.sprite: cannot load sprite 'ui/button_blue\.png')")))
      << errors[0];
  EXPECT_NE(errors[0].find("placeholder"), std::string::npos) << errors[0];
  EXPECT_TRUE(rc_test::inOrder(rc_test::readLines(log), {"Level Complete"}));
  EXPECT_EQ(prefsGet("levelUnlock"), "2");

  const Result check = run({"check-scenes"});
  EXPECT_EQ(check.exitCode, 1) << check.out;
  EXPECT_NE(check.out.find("cannot load sprite 'ui/button_blue.png'"), std::string::npos) << check.out;
}

TEST_F(Game, CheckScenesPassesOnTheGameAndNamesTheBrokenLine) {
  Result r = run({"check-scenes"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;

  const fs::path scenes = copyOfScenes();
  std::ofstream(scenes / "Broken.yaml") << "objects:\n  - name: Crate\n    components:\n      - type: NoSuchComponent\n";
  r = run({"check-scenes"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Broken.yaml:4:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NoSuchComponent"), std::string::npos) << r.out;

  // Playing the broken scene stops before the first frame, naming the same place.
  r = run({"--headless", "--seconds", "1", "--scene", "Broken", "--prefs", prefs()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Broken.yaml:4:"), std::string::npos) << r.err;
}

// A field that names a folder (a typo such as `sprite: ui`) or a device is refused with one line
// naming the scene file, its line and the field; check-scenes says so and exits 1.
TEST_F(Game, AnAssetFieldNamingAFolderIsOneSceneError) {
  const fs::path scenes = copyOfScenes();
  fs::create_directory_symlink(fs::path(RC_SOURCE_ROOT) / "assets", scenes.parent_path() / "assets");
  struct Case {
    const char* value;
    const char* why;
  };
  for (const Case& c : {Case{"ui", "is a folder"}, Case{"/dev/zero", "is not a regular file"}}) {
    SCOPED_TRACE(c.value);
    std::ofstream(scenes / "Broken.yaml") << "objects:\n  - name: Canvas\n    components:\n      - type: Canvas\n    children:\n"
                                             "      - name: Picture\n        components:\n          - type: RectTransform\n"
                                             "          - type: Image\n            fields: {sprite: " << c.value << "}\n";
    const Result r = run({"check-scenes"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.out.find("Broken.yaml:10:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sprite"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.why), std::string::npos) << r.out;
  }
}

TEST_F(Game, ScreenshotsOfAHeadlessRunAreWritten) {
  setEnv("SDL_VIDEODRIVER", "offscreen");  // a hidden window without a display
  // The GL driver keeps a few allocations to the end of the process; they are not the game's.
  setEnv("ASAN_OPTIONS", "detect_leaks=0");
  const fs::path shot = dir_ / "shot.png";
  const Result r = run({"--headless", "--seconds", "1", "--screenshot", "0.5:" + shot.string(), "--prefs", prefs()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string png = readFile(shot);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(Game, VersionAndHelp) {
  Result r = run({"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("rebuild-city ", 0), 0u) << r.out;
  r = run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--headless", "--seconds", "--frames", "--prefs", "--set", "--script", "check-scenes", "prefs",
                             "prefs.sqlite", "settings.yaml", "analytics.jsonl", "Exit codes: 0 done"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

TEST_F(Game, PrefsCommandRoundTrip) {
  auto prefsRun = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--prefs", prefs(), "prefs"});
    return run(args);
  };
  EXPECT_EQ(prefsRun({"set", "levelUnlock", "7"}).exitCode, 0);
  EXPECT_EQ(prefsRun({"set", "level", "-3"}).exitCode, 0);
  EXPECT_EQ(prefsRun({"set", "note", "7", "--text"}).exitCode, 0);

  Result r = prefsRun({"get", "levelUnlock"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "7\n");
  r = prefsRun({"list"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "level = -3\nlevelUnlock = 7\nnote = \"7\"\n");

  // What the command wrote is what the game reads: a run leaves it in place.
  EXPECT_EQ(run({"--headless", "--frames", "2", "--prefs", prefs()}).exitCode, 0);
  EXPECT_EQ(prefsRun({"get", "levelUnlock"}).out, "7\n");

  r = prefsRun({"set", "level", "seven"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("not a 32-bit integer"), std::string::npos) << r.err;
  EXPECT_EQ(prefsRun({"set", "level", "2147483648"}).exitCode, 2);

  EXPECT_EQ(prefsRun({"reset"}).exitCode, 0);
  r = prefsRun({"get", "levelUnlock"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no key \"levelUnlock\""), std::string::npos) << r.err;
  EXPECT_EQ(prefsRun({"list"}).out, "");

  EXPECT_EQ(prefsRun({}).exitCode, 2);  // a prefs action is required
}

// `cmake --install` into a prefix of its own: the installed program plays from its prefix's
// data, found beside its own folder, with nothing of the build's environment around it.
TEST(Install, TheInstalledGameRunsFromItsPrefix) {
  rc_test::GameProcess scratch("rc-install");
  const fs::path prefix = scratch.dir() / "prefix";
  const std::string install = std::string(RC_CMAKE_COMMAND) + " --install " + RC_BUILD_DIR + " --prefix " + prefix.string() + " > " +
                              (scratch.dir() / "install.log").string() + " 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << readFile(scratch.dir() / "install.log");
  for (const char* installed : {"bin/rebuild-city", "share/rebuild-city/scenes/build.yaml", "share/rebuild-city/assets/settings/defaults.yaml",
                                "share/applications/rebuild-city.desktop", "share/icons/hicolor/256x256/apps/rebuild-city.png"}) {
    EXPECT_TRUE(fs::exists(prefix / installed)) << installed;
  }
  rc_test::GameProcess game("rc-installed", rc_test::Streams::Separate, (prefix / "bin" / "rebuild-city").string());
  game.keepOnlyEnv({"PATH", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS"});
  Result r = game.run({"--headless", "--seconds", "5", "--prefs", game.prefs()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(game.run({"check-scenes"}).exitCode, 0);
  // It is the prefix's data that the program reads: without its build order it has no scenes.
  fs::remove(prefix / "share/rebuild-city/scenes/build.yaml");
  r = game.run({"check-scenes"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE((r.out + r.err).find(prefix.string()), std::string::npos) << r.out << r.err;
}

}  // namespace
