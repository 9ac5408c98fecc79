// How many times faster than real time each level plays headless: the level's autopilot script
// (tests/e2e/levels/level_N.yaml) is played from the level list as `autoplay` plays it, each
// level in a process of its own, and from the first "GamePlay" frame to the level-complete
// panel the game time is divided by the CPU time of the game's thread over those frames. The
// menus, the loading screen and the scene's load are left out: they are start-up, not play.
// Rounds alternate over the levels; the median of the rounds is printed, with the fastest and
// the slowest.
//
//   headless_bench [--rounds N] [--level N]        (default 3 rounds, every level)
#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/autopilot/level_watch.h"
#include "game/flow/preferences.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct LevelFigures {
  double gameSeconds = 0.0;
  double cpuSeconds = 0.0;
  std::uint64_t frames = 0;
  bool completed = false;
};

/// Starts the clock at the first frame of "GamePlay" and stops it when the outcome is known.
struct PlayClock final : engine::System {
  PlayClock(const game::autopilot::LevelOutcome& o, LevelFigures& f) : outcome(o), figures(f) {}
  void beginFrame(engine::World& world) override {
    const bool playing = world.activeScene().name == "GamePlay" && !world.sceneLoadPending();
    if (playing && !started) {
      started = true;
      cpu0 = threadCpuSeconds();
      time0 = world.time().unscaledTime;
      frame0 = world.time().frameCount;
    }
    if (started && !stopped && (outcome.completed || outcome.lost)) {
      stopped = true;
      figures.cpuSeconds = threadCpuSeconds() - cpu0;
      figures.gameSeconds = world.time().unscaledTime - time0;
      figures.frames = world.time().frameCount - frame0;
      figures.completed = outcome.completed;
    }
  }
  const game::autopilot::LevelOutcome& outcome;
  LevelFigures& figures;
  bool started = false;
  bool stopped = false;
  double cpu0 = 0.0;
  double time0 = 0.0;
  std::uint64_t frame0 = 0;
};

LevelFigures playLevel(int level) {
  LevelFigures figures;
  std::string folder = (std::filesystem::temp_directory_path() / "rc-headless-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return figures;
  for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) setenv(xdg, folder.c_str(), 1);
  app::RunOptions run;
  run.headless = true;
  run.scene = "LevelSelection";
  run.prefsFile = std::filesystem::path(folder) / "prefs.sqlite";
  run.scriptFile = std::filesystem::path(RC_SOURCE_DIR) / "tests/e2e/levels" / ("level_" + std::to_string(level) + ".yaml");
  run.seconds = 600.0;
  {
    auto store = engine::KeyValueStore::open(run.prefsFile);
    store->setInt(game::Preferences::kLevelUnlockKey, level);
    store->setInt("PolicyAgreed", 1);
    store->commit();
  }
  game::autopilot::LevelOutcome outcome;
  run.prepareWorld = [&](engine::World& world) {
    world.addSystem<game::autopilot::LevelWatch>(level, outcome, 0.5);
    world.addSystem<PlayClock>(outcome, figures);
  };
  engine::Log::setStderr(false);
  app::runGame(run);
  std::filesystem::remove_all(folder);
  return figures;
}

/// One level in a child process: a fresh program, as a player's launch is.
LevelFigures playLevelApart(int level) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const LevelFigures f = playLevel(level);
    [[maybe_unused]] ssize_t n = write(fds[1], &f, sizeof f);
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  LevelFigures f;
  if (child < 0 || read(fds[0], &f, sizeof f) != sizeof f) f = LevelFigures{};
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 3;
  int only = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) only = std::clamp(std::atoi(argv[++i]), 1, 10);
  }
  std::vector<int> levels;
  for (int l = 1; l <= 10; ++l) {
    if (only == 0 || l == only) levels.push_back(l);
  }
  std::vector<std::vector<double>> speed(levels.size());
  std::vector<LevelFigures> last(levels.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const LevelFigures f = playLevelApart(levels[i]);
      last[i] = f;
      if (f.completed && f.cpuSeconds > 0.0) speed[i].push_back(f.gameSeconds / f.cpuSeconds);
    }
  }
  std::printf("headless play, game time over CPU time of the game's thread, from the first GamePlay frame to the panel\n");
  std::printf("%-5s %9s %8s %10s %9s %9s %9s\n", "level", "game s", "frames", "us/frame", "median x", "min x", "max x");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::vector<double> s = speed[i];
    if (s.empty()) {
      std::printf("%-5d not completed\n", levels[i]);
      continue;
    }
    std::sort(s.begin(), s.end());
    const double median = s[s.size() / 2];
    const double perFrame = last[i].frames ? last[i].gameSeconds / median / static_cast<double>(last[i].frames) * 1e6 : 0.0;
    std::printf("%-5d %9.1f %8llu %10.1f %9.0f %9.0f %9.0f\n", levels[i], last[i].gameSeconds,
                static_cast<unsigned long long>(last[i].frames), perFrame, median, s.front(), s.back());
  }
  return 0;
}
