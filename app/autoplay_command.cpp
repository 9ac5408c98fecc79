#include "app/autoplay_command.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/autopilot/human_model.h"
#include "game/autopilot/level_watch.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_selection.h"
#include "game/flow/preferences.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace app {
namespace {

constexpr double kLinger = 1.0;  // seconds played on after the outcome: the panel settles, the store is written
constexpr double kHumanMargin = 0.25;  // of the countdown left, at the least, for a person's pass

struct Row {
  int level = 0;
  std::string result;
  game::autopilot::LevelOutcome outcome;
  double wallSeconds = 0.0;
  int levels = 0;  ///< how many levels the game's scenes have, as the run found them (0: not seen)
};

/// Counts the game's levels in the scene a run is in: the level manager's roots in "GamePlay",
/// or the tiles of the level list the run starts from.
class LevelCount final : public engine::System {
 public:
  explicit LevelCount(int& out) : out_(out) {}
  void endFrame(engine::World& world) override {
    // Once a scene's count is known it is not looked for again until the next scene: each look
    // walks every object of the world (a level has thousands).
    if (counted_ == world.sceneLoadCount()) return;
    if (const auto* levels = game::LevelManager::in(world)) {
      out_ = levels->levelCount();
      counted_ = world.sceneLoadCount();
    } else if (const auto* list = world.findObjectOfType<game::LevelSelection>(); list && out_ == 0) {
      out_ = static_cast<int>(list->levels.size());
    }
  }

 private:
  int& out_;
  std::uint64_t counted_ = ~0ull;  // scene loads when the count was found
};

/// A fresh folder for one level's store, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rc-autoplay-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place. On failure the path stays
    // empty, which playLevel reports as "no store".
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // Taking an error code keeps a failed removal from throwing inside the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The completed level's progress is in the player's store: the next level unlocked (the last
/// has none after it) and the level kept for the level-complete panel's Next.
bool progressStored(const std::filesystem::path& prefsFile, int level, int levels) {
  const auto store = engine::KeyValueStore::open(prefsFile);
  return store && store->getInt(game::Preferences::kLevelUnlockKey) == std::min(level + 1, levels) &&
         store->getInt(game::Preferences::kLevelKey) == level;
}

/// The countdown left when the level-complete panel came up.
double margin(const game::autopilot::LevelOutcome& o) { return o.countdown - (o.endTime - o.startTime); }

Row playLevel(const RunOptions& base, const AutoplayRequest& request, int level) {
  Row row;
  row.level = level;
  const std::filesystem::path script = request.scripts / ("level_" + std::to_string(level) + ".yaml");
  if (!std::filesystem::exists(script)) {
    row.result = "no script";
    return row;
  }
  TempFolder folder;
  if (folder.path().empty()) {
    row.result = "no store";
    return row;
  }
  RunOptions options = base;
  options.headless = true;
  options.scene = "LevelSelection";
  options.prefsFile = folder.path() / "prefs.sqlite";
  options.scriptFile = script;
  options.seconds = request.maxSeconds;
  options.frames.reset();
  options.screenshots.clear();
  {
    // The player's progress so far: every level up to this one unlocked.
    auto store = engine::KeyValueStore::open(options.prefsFile);
    store->setInt(game::Preferences::kLevelUnlockKey, level);
    store->setInt("PolicyAgreed", 1);
    store->commit();
  }
  options.prepareWorld = [&row, level, &request, &base](engine::World& world) {
    world.addSystem<game::autopilot::LevelWatch>(level, row.outcome, kLinger);
    world.addSystem<LevelCount>(row.levels);
    if (request.human) {
      game::autopilot::HumanModel::Settings human;
      human.seed = base.seed * 1000003u + static_cast<std::uint64_t>(level);  // each level a throw of its own
      world.addSystem<game::autopilot::HumanModel>(human);
    }
  };
  const auto start = std::chrono::steady_clock::now();
  const int exit = runGame(options);
  row.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto& o = row.outcome;
  if (o.scriptFailed) row.result = "failed";
  else if (o.completed) row.result = exit != kExitOk ? "failed" : !progressStored(options.prefsFile, level, row.levels) ? "not saved" : request.human && margin(o) < kHumanMargin * o.countdown ? "slow" : "pass";
  else if (o.lost) row.result = "lost";
  else row.result = o.started ? "unfinished" : "not started";
  return row;
}

/// Plays the level in a child process of its own: every level starts from a fresh program, as
/// a player's launch does, with nothing left over from the level before (singletons, kept objects).
Row playLevelApart(const RunOptions& base, const AutoplayRequest& request, int level) {
  int fds[2];
  if (pipe(fds) != 0) return playLevel(base, request, level);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const Row row = playLevel(base, request, level);
    char result[32] = {};
    std::snprintf(result, sizeof result, "%s", row.result.c_str());
    [[maybe_unused]] ssize_t a = write(fds[1], result, sizeof result);
    [[maybe_unused]] ssize_t b = write(fds[1], &row.outcome, sizeof row.outcome);
    [[maybe_unused]] ssize_t c = write(fds[1], &row.wallSeconds, sizeof row.wallSeconds);
    [[maybe_unused]] ssize_t d = write(fds[1], &row.levels, sizeof row.levels);
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  Row row;
  row.level = level;
  char result[32] = {};
  const bool ok = child > 0 && read(fds[0], result, sizeof result) == sizeof result &&
                  read(fds[0], &row.outcome, sizeof row.outcome) == sizeof row.outcome &&
                  read(fds[0], &row.wallSeconds, sizeof row.wallSeconds) == sizeof row.wallSeconds &&
                  read(fds[0], &row.levels, sizeof row.levels) == sizeof row.levels;
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  result[sizeof result - 1] = '\0';
  row.result = ok ? result : "crashed";
  return row;
}

std::string seconds(double s) { return fmt::format("{:.1f} s", s); }

}  // namespace

std::string defaultLevelScripts() { return RC_LEVEL_SCRIPTS_DIR; }

int runAutoplay(const RunOptions& base, const AutoplayRequest& request) {
  if (request.level && *request.level < 1) {
    engine::Log::error(fmt::format("autoplay: there is no level {}", *request.level));
    return kExitUsage;
  }
  // The runs' own log lines go to the --log file only; the table is what this prints. The
  // number of levels is the scenes': the first run finds it, and the others follow up to it.
  engine::Log::setStderr(false);
  std::vector<Row> rows;
  rows.push_back(playLevelApart(base, request, request.level.value_or(1)));
  const int count = rows.front().levels;
  if (!request.level) {
    for (int level = 2; level <= count; ++level) rows.push_back(playLevelApart(base, request, level));
  }
  engine::Log::setStderr(true);
  if (request.level && count > 0 && *request.level > count) {
    engine::Log::error(fmt::format("autoplay: there is no level {} (1 to {})", *request.level, count));
    return kExitUsage;
  }

  std::printf("%-6s %-11s %10s %10s %14s %8s %10s\n", "level", "result", "game time", "countdown", "margin", "frames", "wall time");
  bool allPass = true;
  double wall = 0.0;
  for (const Row& r : rows) {
    const auto& o = r.outcome;
    const double used = o.completed || o.lost ? o.endTime - o.startTime : 0.0;
    const std::string left = o.completed ? fmt::format("{:.1f} s {:3.0f}%", margin(o), 100.0 * margin(o) / o.countdown) : "-";
    std::printf("%-6d %-11s %10s %10s %14s %8llu %10s\n", r.level, r.result.c_str(), o.completed || o.lost ? seconds(used).c_str() : "-",
                o.started ? seconds(o.countdown).c_str() : "-", left.c_str(), static_cast<unsigned long long>(o.frames),
                seconds(r.wallSeconds).c_str());
    allPass = allPass && r.result == "pass";
    wall += r.wallSeconds;
  }
  std::printf("%zu of %zu levels completed, %s wall time\n",
              static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.result == "pass"; })),
              rows.size(), seconds(wall).c_str());
  std::fflush(stdout);
  return allPass ? kExitOk : kExitFailure;
}

}  // namespace app
