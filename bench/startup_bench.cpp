// A windowed start into the main menu: the game is run with one frame (`--frames 1 --scene
// MainMenu`) again and again and the wall time of each whole run is printed, minimum and median.
// The run ends right after its first frame is shown, so the figure is the start-up cost plus a
// short shutdown. Without a display run it with SDL_VIDEODRIVER=offscreen.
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

  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argvOut[0], &quiet, nullptr, argvOut.data(), environ) != 0) {
      std::fprintf(stderr, "cannot start %s\n", argvOut[0]);
      return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "run %d ended with status %d\n", i, status);
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove(prefs);
  std::sort(ms.begin(), ms.end());
  std::printf("start to first main-menu frame and exit: %.0f ms min, %.0f ms median over %d runs\n", ms.front(),
              ms[ms.size() / 2], runs);
  return 0;
}
