// Windowed starts, timed run by run: the game is run with one frame (`--frames 1`) into the main
// menu and, in turn with it, into "GamePlay" with a level stored as the player's (as the level
// list leaves it), again and again. Per start, minimum and median over the runs: the time to the
// renderer's "renderer: first frame shown" line (the first frame drawn and presented), the CPU
// time the game's main thread had used by then (less shaken by a busy machine than the wall
// clock), and for the menu also the wall time of the whole run (that, plus a short shutdown);
// then the level's start against the menu's, the median of the pairs. Without a display run it
// with SDL_VIDEODRIVER=offscreen.
//
// Headless (`--headless`): the CPU time (user and system, the kernel's own count for the finished
// process) and the wall time of a whole headless run into the main menu's first frame.
// `--against "COMMAND ARGS"` runs another program's start in turn with ours, one of each per
// round after one uncounted run of each, and prints the median of the rounds' ratios, ours over
// theirs; the command is split at spaces and run without a shell, e.g.
// --against "godot3-server --path ../shared/peers/godot/empty --quit".
//
//   startup_bench [--runs N] [--level N] [--set key=value ...]
//   startup_bench --headless [--runs N] [--against "COMMAND ARGS"] [--set key=value ...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  std::vector<double> firstFrame;  ///< wall ms to the first frame shown
  std::vector<double> mainCpu;     ///< the main thread's CPU ms by then
  std::vector<double> whole;       ///< wall ms of the whole run
};

/// CPU time of a process's main thread so far, in ms (the scheduler's own count); 0 if unreadable.
double mainThreadCpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  double ns = 0.0;
  return in >> ns ? ns / 1.0e6 : 0.0;
}

/// Runs the game once; false if it could not be started.
bool runOnce(std::vector<std::string> args, Figures& out) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int err[2];
  if (pipe(err) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);  // the log
  posix_spawn_file_actions_addclose(&actions, err[0]);
  const auto t0 = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (spawned != 0) {
    close(err[0]);
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    return false;
  }
  const std::string marker = "renderer: first frame shown";
  std::string log;
  bool seen = false;
  char buf[4096];
  for (ssize_t n; (n = read(err[0], buf, sizeof(buf))) > 0;) {
    log.append(buf, static_cast<std::size_t>(n));
    if (!seen && log.find(marker) != std::string::npos) {
      seen = true;
      out.firstFrame.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      out.mainCpu.push_back(mainThreadCpuMs(pid));
    }
  }
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.whole.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s ended with status %d\n", args.back().c_str(), status);
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void printFigure(const std::string& what, const std::vector<double>& ms, int decimals = 0) {
  if (ms.empty()) {
    std::printf("%s: never seen\n", what.c_str());
    return;
  }
  std::printf("%s: %.*f ms min, %.*f ms median over %zu runs\n", what.c_str(), decimals,
              *std::min_element(ms.begin(), ms.end()), decimals, median(ms), ms.size());
}

struct Whole {
  double wallMs = 0.0;
  double cpuMs = 0.0;  // user and system
  bool ok = false;
};

/// Runs a command to its end with its output thrown away (looked up on PATH when it has no '/').
Whole runWhole(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Whole r;
  const auto t0 = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    return r;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
  r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!r.ok) std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
  return r;
}

int headlessStarts(const std::vector<std::string>& ours, const std::string& against, int runs) {
  std::vector<std::string> theirs;
  std::istringstream words(against);
  for (std::string w; words >> w;) theirs.push_back(w);
  runWhole(ours);  // uncounted: the page cache, and the other program's first-run set-up
  if (!theirs.empty()) runWhole(theirs);
  std::vector<double> cpu, wall, theirCpu, theirWall, cpuRatio, wallRatio;
  for (int i = 0; i < runs; ++i) {
    const Whole a = runWhole(ours);
    if (!a.ok) return 1;
    cpu.push_back(a.cpuMs);
    wall.push_back(a.wallMs);
    if (theirs.empty()) continue;
    const Whole b = runWhole(theirs);
    theirCpu.push_back(b.cpuMs);
    theirWall.push_back(b.wallMs);
    if (b.cpuMs > 0.0) cpuRatio.push_back(a.cpuMs / b.cpuMs);
    if (b.wallMs > 0.0) wallRatio.push_back(a.wallMs / b.wallMs);
  }
  printFigure("headless start to the first main-menu frame and exit, CPU", cpu, 1);
  printFigure("headless start to the first main-menu frame and exit, wall", wall, 1);
  if (theirs.empty()) return 0;
  printFigure("the other start, CPU", theirCpu, 1);
  printFigure("the other start, wall", theirWall, 1);
  std::printf("ours over theirs, median of %zu rounds: CPU %.3fx, wall %.3fx\n", cpuRatio.size(), median(cpuRatio),
              median(wallRatio));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  int level = 1;
  bool headless = false;
  std::string against;
  std::vector<std::string> sets;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::clamp(std::atoi(argv[++i]), 1, 10);
    else if (!std::strcmp(argv[i], "--set") && i + 1 < argc) sets.insert(sets.end(), {"--set", argv[++i]});
    else if (!std::strcmp(argv[i], "--headless")) headless = true;
    else if (!std::strcmp(argv[i], "--against") && i + 1 < argc) against = argv[++i];
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rc-startup-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string menuPrefs = (dir / "menu.sqlite").string();
  if (headless) {
    std::vector<std::string> args = {RC_GAME_BINARY, "--headless", "--frames", "1", "--scene", "MainMenu", "--prefs", menuPrefs};
    args.insert(args.end(), sets.begin(), sets.end());
    const int code = headlessStarts(args, against, runs);
    std::filesystem::remove_all(dir);
    return code;
  }
  const std::string levelPrefs = (dir / "level.sqlite").string();
  // The level as the level list leaves it: stored as the player's, and open.
  for (const auto& [key, value] : {std::pair{"level", level}, std::pair{"levelUnlock", 10}}) {
    Figures ignored;
    runOnce({RC_GAME_BINARY, "prefs", "set", key, std::to_string(value), "--prefs", levelPrefs}, ignored);
  }
  auto start = [&](const std::string& scene, const std::string& prefs) {
    // --verbose: the line timed is an info line, which standard error shows only then.
    std::vector<std::string> args = {RC_GAME_BINARY, "--frames", "1", "--scene", scene, "--prefs", prefs, "--verbose"};
    args.insert(args.end(), sets.begin(), sets.end());
    return args;
  };
  Figures menu, play;
  for (int i = 0; i < runs; ++i) {
    if (!runOnce(start("MainMenu", menuPrefs), menu) || !runOnce(start("GamePlay", levelPrefs), play)) return 1;
  }
  std::filesystem::remove_all(dir);
  printFigure("start to first main-menu frame shown", menu.firstFrame);
  printFigure("start to first main-menu frame and exit", menu.whole);
  printFigure("  main thread CPU by the first main-menu frame", menu.mainCpu);
  const std::string levelName = "level " + std::to_string(level);
  printFigure("start to first " + levelName + " frame shown", play.firstFrame);
  printFigure("  main thread CPU by the first " + levelName + " frame", play.mainCpu);
  std::vector<double> wall, cpu;
  for (std::size_t i = 0; i < std::min(menu.firstFrame.size(), play.firstFrame.size()); ++i) {
    wall.push_back(play.firstFrame[i] / menu.firstFrame[i]);
    if (menu.mainCpu[i] > 0.0) cpu.push_back(play.mainCpu[i] / menu.mainCpu[i]);
  }
  std::printf("%s start / main-menu start: %.2fx (median of %zu pairs), main thread CPU %.2fx\n", levelName.c_str(), median(wall),
              wall.size(), median(cpu));
  return 0;
}
