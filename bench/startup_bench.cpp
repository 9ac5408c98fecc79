// Windowed starts, timed run by run: the game is run with one frame (`--frames 1`) into the main
// menu and, in turn with it, into "GamePlay" with a level stored as the player's (as the level
// list leaves it), again and again. Per start, minimum and median over the runs: the time to the
// renderer's "renderer: first frame shown" line (the first frame drawn and presented), the CPU
// time the game's main thread had used by then (less shaken by a busy machine than the wall
// clock), and for the menu also the wall time of the whole run (that, plus a short shutdown);
// then the level's start against the menu's, the median of the pairs. Without a display run it
// with SDL_VIDEODRIVER=offscreen.
//
//   startup_bench [--runs N] [--level N] [--set key=value ...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

void printFigure(const std::string& what, const std::vector<double>& ms) {
  if (ms.empty()) {
    std::printf("%s: never seen\n", what.c_str());
    return;
  }
  std::printf("%s: %.0f ms min, %.0f ms median over %zu runs\n", what.c_str(), *std::min_element(ms.begin(), ms.end()),
              median(ms), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  int level = 1;
  std::vector<std::string> sets;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::clamp(std::atoi(argv[++i]), 1, 10);
    else if (!std::strcmp(argv[i], "--set") && i + 1 < argc) sets.insert(sets.end(), {"--set", argv[++i]});
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rc-startup-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string menuPrefs = (dir / "menu.sqlite").string();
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
