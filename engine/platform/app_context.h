#pragma once
// What the app hands each engine module when it puts the game together, and the form of a
// module's installer. Every module (scene data, window and renderer, UI, input devices, physics,
// audio) is installed by one such function, written in app/modules.cpp or provided by the
// module itself; app/modules.cpp lists them in the order their systems take part in the frame.
// An installer adds its systems with world.addSystem, provides its services with
// world.provide, and reads what it needs from the settings and the run options.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class World;
class Settings;
class AppServices;

/// --screenshot T:FILE.png: save the rendered frame once T seconds of unscaled time have passed.
struct ScreenshotRequest {
  double time = 0.0;
  std::filesystem::path file;
};

struct AppContext {
  World& world;
  const Settings& settings;
  AppServices& services;
  bool headless = false;                        ///< no window, no sound device, fixed frame time
  std::uint64_t seed = 0;                       ///< --seed
  std::filesystem::path gameRoot;               ///< holds assets/ and scenes/
  std::vector<ScreenshotRequest> screenshots;   ///< for the renderer
  bool scriptScreenshots = false;               ///< the script has screenshot steps
  bool framesPaced = false;                     ///< set by a module that waits for the display
  std::string firstScene;                       ///< the scene the run starts in; empty: build index 0
};

/// Installs one module. Returns false (after logging why) when the module cannot start; the
/// app then exits with an error.
using ModuleInstaller = bool (*)(AppContext& context);

}  // namespace engine
