// A start of the whole game into the main menu, timed run by run: the game is run with one frame
// (`--frames 1 --scene MainMenu`) again and again.
//
// Windowed (the default), two figures per run, minimum and median: the time to the renderer's
// "renderer: first frame shown" line (the first menu frame drawn and presented), and the wall
// time of the whole run (that, plus a short shutdown). Without a display run it with
// SDL_VIDEODRIVER=offscreen.
//
// Headless (`--headless`), the CPU time (user and system, the kernel's own count for the finished
// process) and the wall time of the whole run. `--against "COMMAND ARGS"` runs another program's
// start in turn with ours, one of each per round after one uncounted run of each, and prints the
// median of the rounds' ratios, ours over theirs; the command is split at spaces and run without
// a shell, e.g. --against "godot3-server --path ../shared/peers/godot/empty --quit".
//
//   startup_bench [--runs N] [--set key=value ...] [--headless [--against "COMMAND ARGS"]]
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
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void printFigure(const char* what, std::vector<double> ms, int decimals = 0) {
  if (ms.empty()) {
    std::printf("%s: never seen\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%s: %.*f ms min, %.*f ms median over %zu runs\n", what, decimals, ms.front(), decimals, ms[ms.size() / 2], ms.size());
}

struct Run {
  double wallMs = 0.0;
  double cpuMs = 0.0;  // user and system
  bool ok = false;
};

/// Runs the command to its end with its output thrown away (looked up on PATH when it has no '/').
Run runOnce(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  Run r;
  const auto t0 = std::chrono::steady_clock::now();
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
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3; };
  r.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!r.ok) std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
  return r;
}

int headless(const std::vector<std::string>& ours, const std::string& against, int runs) {
  std::vector<std::string> theirs;
  std::istringstream words(against);
  for (std::string w; words >> w;) theirs.push_back(w);
  runOnce(ours);  // uncounted: the page cache, and the other program's first-run set-up
  if (!theirs.empty()) runOnce(theirs);
  std::vector<double> cpu, wall, theirCpu, theirWall, cpuRatio, wallRatio;
  for (int i = 0; i < runs; ++i) {
    const Run a = runOnce(ours);
    if (!a.ok) return 1;
    cpu.push_back(a.cpuMs);
    wall.push_back(a.wallMs);
    if (theirs.empty()) continue;
    const Run b = runOnce(theirs);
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
  bool runHeadless = false;
  std::string against;
  std::vector<std::string> args = {RC_GAME_BINARY, "--frames", "1", "--scene", "MainMenu"};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--set") && i + 1 < argc) args.insert(args.end(), {"--set", argv[++i]});
    else if (!std::strcmp(argv[i], "--headless")) runHeadless = true;
    else if (!std::strcmp(argv[i], "--against") && i + 1 < argc) against = argv[++i];
  }
  const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "rc-startup-bench.sqlite";
  args.insert(args.end(), {"--prefs", prefs.string()});
  if (runHeadless) {
    args.insert(args.begin() + 1, "--headless");
    const int code = headless(args, against, runs);
    std::filesystem::remove(prefs);
    return code;
  }
  std::vector<char*> argvOut;
  for (std::string& a : args) argvOut.push_back(a.data());
  argvOut.push_back(nullptr);

  const std::string marker = "renderer: first frame shown";
  std::vector<double> firstFrame, whole;
  for (int i = 0; i < runs; ++i) {
    int err[2];
    if (pipe(err) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);  // the log
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argvOut[0], &actions, nullptr, argvOut.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (spawned != 0) {
      std::fprintf(stderr, "cannot start %s\n", argvOut[0]);
      return 1;
    }
    std::string log;
    bool seen = false;
    char buf[4096];
    for (ssize_t n; (n = read(err[0], buf, sizeof(buf))) > 0;) {
      log.append(buf, static_cast<std::size_t>(n));
      if (!seen && log.find(marker) != std::string::npos) {
        seen = true;
        firstFrame.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
    }
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    whole.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "run %d ended with status %d\n", i, status);
  }
  std::filesystem::remove(prefs);
  printFigure("start to first main-menu frame shown", firstFrame);
  printFigure("start to first main-menu frame and exit", whole);
  return 0;
}
