// A windowed start into the main menu: the game is run with one frame (`--frames 1 --scene
// MainMenu`) again and again. Two figures per run, minimum and median: the time to the
// renderer's "renderer: first frame shown" line (the first menu frame drawn and presented),
// and the wall time of the whole run (that, plus a short shutdown). Without a display run it
// with SDL_VIDEODRIVER=offscreen.
//
//   startup_bench [--runs N] [--set key=value ...]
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
#include <string>
#include <vector>

extern char** environ;

namespace {

void printFigure(const char* what, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("%s: never seen\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%s: %.0f ms min, %.0f ms median over %zu runs\n", what, ms.front(), ms[ms.size() / 2], ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  std::vector<std::string> args = {RC_GAME_BINARY, "--frames", "1", "--scene", "MainMenu"};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--set") && i + 1 < argc) args.insert(args.end(), {"--set", argv[++i]});
  }
  const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "rc-startup-bench.sqlite";
  args.insert(args.end(), {"--prefs", prefs.string()});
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
