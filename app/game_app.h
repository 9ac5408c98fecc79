#pragma once
// The game application: puts the engine together from the settings and the command line, plays
// from the launch scene (or the one asked for), and shuts down in order: the world first, then
// the store, which commits whatever the game left pending.
//
// A run, step by step:
//   1. the log file (--log), the settings (shipped defaults, the player's file or --settings,
//      then --set), the key-value store (--prefs, or the XDG data folder), the component types;
//   2. the world, with a fixed frame clock when headless (or with --dt), the wall clock otherwise;
//      the settings and the application services provided to it (world.get<engine::Settings>(),
//      world.get<engine::AppServices>()); the store is reached through KeyValueStore::current();
//   3. every engine module, through its installer (app/modules.cpp), in frame order;
//   4. the first scene: --scene, else build index 0; a scene that cannot load ends the run;
//   5. frames until --seconds or --frames are reached, the game quits, or SIGINT/SIGTERM.

#include "engine/platform/app_context.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class KeyValueStore;
class World;
class Settings;
}  // namespace engine

namespace app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  ///< the run failed: a scene, a module, the store
inline constexpr int kExitUsage = 2;    ///< bad command line or settings

struct RunOptions {
  bool headless = false;                           ///< no window, no sound device, fixed frame time
  std::optional<double> frameTime;                 ///< --dt: fixed frame time (headless default 1/60 s)
  std::optional<double> seconds;                   ///< stop after this much unscaled time
  std::optional<std::uint64_t> frames;             ///< or after this many frames
  std::string scene;                               ///< first scene; empty: build index 0
  std::filesystem::path prefsFile;                 ///< empty: the XDG data folder
  std::filesystem::path logFile;                   ///< also log here
  bool logTimes = false;                           ///< --log-times: file lines start with game time and frame
  std::filesystem::path settingsFile;              ///< instead of the player's settings file
  std::vector<std::string> settingOverrides;       ///< --set key=value, in order
  std::uint64_t seed = 0;
  std::filesystem::path scriptFile;
  std::filesystem::path recordFile;                ///< --record: what the player did, as a script
  std::vector<engine::ScreenshotRequest> screenshots;
  /// Called once the first scene and the script are in, before the first frame (autoplay's watch).
  std::function<void(engine::World&)> prepareWorld;
};

/// Loads the settings the options name. False with `error` set on any problem.
bool loadRunSettings(engine::Settings& settings, const RunOptions& options, std::string& error);

/// The store file of the run: --prefs, or the default in the XDG data folder.
std::filesystem::path storeFile(const RunOptions& options);

/// Plays one run; returns the process exit code.
int runGame(const RunOptions& options);

}  // namespace app
