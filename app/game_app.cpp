#include "app/game_app.h"

#include "app/scene_memory.h"

#include "app/app_lifecycle.h"
#include "app/desktop_controls.h"
#include "app/fullscreen_key.h"
#include "app/modules.h"
#include "app/register_types.h"
#include "app/stop_signals.h"
#include "app/store_notice.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/data/script_runner.h"
#include "engine/input/devices/input_settings.h"
#include "engine/net/http_client.h"
#include "engine/platform/app_services.h"
#include "engine/platform/crash_report.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/platform/url_opener.h"
#include "engine/render/render_system.h"
#include "engine/render/ui_draw_list.h"
#include "engine/store/key_value_store.h"
#include "game/autopilot/input_recorder.h"
#include "game/machines/axes.h"
#include "game/flow/player_settings.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace app {
namespace {

constexpr double kDefaultFrameTime = 1.0 / 60.0;

/// Installs the run's store as the process-wide one for as long as the run lasts.
class CurrentStore {
 public:
  explicit CurrentStore(engine::KeyValueStore& store) : previous_(engine::KeyValueStore::setCurrent(&store)) {}
  ~CurrentStore() { engine::KeyValueStore::setCurrent(previous_); }
  CurrentStore(const CurrentStore&) = delete;
  CurrentStore& operator=(const CurrentStore&) = delete;

 private:
  engine::KeyValueStore* previous_;
};

class LogFile {
 public:
  bool open(const std::filesystem::path& file) { return opened_ = engine::Log::openFile(file.string()); }
  ~LogFile() {
    if (opened_) engine::Log::closeFile();
  }

 private:
  bool opened_ = false;
};

/// Plays frames until the options, the game or a signal say stop.
void playFrames(engine::World& world, const RunOptions& options, const engine::AppContext& context) {
  const bool fixed = options.headless || options.frameTime.has_value();
  const double dt = options.frameTime.value_or(kDefaultFrameTime);
  std::unique_ptr<engine::FrameClock> clock;
  if (fixed) {
    clock = std::make_unique<engine::FixedFrameClock>(dt);
  } else {
    clock = std::make_unique<engine::RealFrameClock>();
  }
  // With a fixed frame time, --seconds is a whole number of frames: 2 s at 1/60 s is 120 frames.
  std::optional<std::uint64_t> frameLimit = options.frames;
  if (!frameLimit && fixed && options.seconds) frameLimit = static_cast<std::uint64_t>(std::llround(*options.seconds / dt));
  const bool pace = !options.headless && !context.framesPaced;
  const auto nominal = std::chrono::duration<double>(kDefaultFrameTime);
  const AppLifecycle* lifecycle = world.get<AppLifecycle>();

  for (std::uint64_t frames = 0;; ++frames) {
    if (frameLimit && frames >= *frameLimit) break;
    if (!frameLimit && options.seconds && world.time().unscaledTime >= *options.seconds) break;
    if (world.quitRequested() || stopRequested()) break;
    const auto start = std::chrono::steady_clock::now();
    world.frame(clock->nextDelta());
    // Nothing waits for the display (or nothing is drawn while the app is away): keep to about
    // 60 frames a second instead of spinning.
    if (pace || (lifecycle && lifecycle->inBackground())) std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(nominal));
  }
}

/// Keeps a machine without a sound card quiet: OpenAL logs nothing of its own, and where the
/// kernel lists no sound card at all, ALSA (which prints its probe's failures itself) is not
/// probed; a sound server, if one runs, is still found. A player's own OpenAL settings win.
void quietSoundProbe() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  const bool noCards = !cards || !std::getline(cards, first) || first.find("no soundcards") != std::string::npos;
  if (noCards) {
    setenv("ALSOFT_DRIVERS", "pulse,pipewire,jack", 0);
  }
}

}  // namespace

bool loadRunSettings(engine::Settings& settings, const RunOptions& options, std::string& error) {
  engine::SettingsSources sources;
  sources.defaultsFile = engine::paths::defaultSettingsFile();
  sources.userFile = options.settingsFile.empty() ? engine::paths::userSettingsFile() : options.settingsFile;
  sources.userFileRequired = !options.settingsFile.empty();
  sources.overrides = options.settingOverrides;
  return engine::loadSettings(settings, sources, error);
}

std::filesystem::path storeFile(const RunOptions& options) {
  return options.prefsFile.empty() ? engine::paths::defaultStoreFile() : options.prefsFile;
}

int runGame(const RunOptions& options) {
  shareHeapsAcrossThreads();
  // Ctrl+C or SIGTERM at any moment of the run, start-up and shutdown included, ends it in
  // order (main caught them before anything else).
  LogFile logFile;
  if (!options.logFile.empty() && !logFile.open(options.logFile)) {
    engine::Log::error("cannot open log file " + options.logFile.string());
    return kExitUsage;
  }
  engine::crash::announcePrevious(engine::paths::stateDir());
  engine::Settings settings;
  std::string error;
  if (!loadRunSettings(settings, options, error)) {
    engine::Log::error(error);
    return kExitUsage;
  }

  // Windowed runs read the bindings when the input devices start; a headless run checks them
  // here, so a bad entry says the same thing either way.
  if (options.headless) (void)engine::bindingsFromSettings(settings, kDesktopControls);
  if (!options.headless) quietSoundProbe();
  // A script's axis action naming an axis the game does not read is a typo.
  engine::setScriptAxisNames(std::vector<std::string>(game::axes::kAll.begin(), game::axes::kAll.end()));

  pauseAtForTests("store");
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(storeFile(options));
  CurrentStore currentStore(*store);
  registerAllTypes(engine::registry());

  engine::AppInfo info = engine::appInfoFromSettings(settings);
  info.headless = options.headless;
  info.seed = options.seed;
  std::unique_ptr<engine::UrlOpener> opener;
  if (!options.headless) opener = std::make_unique<engine::SystemUrlOpener>();
  engine::AppServices services(info, std::move(opener));

  int exitCode = kExitOk;
  {
    engine::World world;
    world.random().reseed(options.seed);
    // Only while the world lives: the lines of its frames carry their time.
    struct FilePrefix {
      FilePrefix(engine::World& w, bool on) {
        if (on) engine::Log::setFilePrefix([&w] { return fmt::format("[{:.3f} {}] ", w.time().time, w.time().frameCount); });
      }
      ~FilePrefix() { engine::Log::setFilePrefix(nullptr); }
    } filePrefix(world, options.logTimes && !options.logFile.empty());
    world.provide(settings);
    game::PlayerSettingsFile playerSettingsFile{options.settingsFile.empty() ? engine::paths::userSettingsFile() : options.settingsFile};
    world.provide(playerSettingsFile);
    world.provide(services);
    world.addSystem<engine::AppServicesSystem>(services);
    services.setQuitHook([&world] { world.requestQuit(); });

    engine::AppContext context{world, settings, services};
    context.headless = options.headless;
    context.seed = options.seed;
    context.gameRoot = engine::paths::gameRoot();
    context.firstScene = options.scene;
    context.screenshots = options.screenshots;
    context.scriptScreenshots = !options.scriptFile.empty() && engine::scriptFileUses(options.scriptFile.string(), "screenshot");

    // Before the modules: the recorder sees each frame's input before the UI acts on it.
    if (!options.recordFile.empty()) world.addSystem<game::autopilot::InputRecorder>(options.recordFile);
    for (engine::ModuleInstaller install : moduleInstallers()) {
      if (!install(context)) {
        exitCode = kExitFailure;
        break;
      }
    }
    // A headless run that waits on a slow server in lockstep still hears a quit.
    if (auto* http = world.get<engine::HttpClient>()) http->setLockstepInterrupt([] { return stopRequested(); });
    // Drawn over the UI, so added after every module.
    if (world.get<engine::UiDrawList>()) world.addSystem<StoreNoticeSystem>(*store);
    if (auto* renderer = world.get<engine::RenderSystem>(); renderer && !options.headless) world.addSystem<FullscreenKeySystem>(*renderer);
    if (exitCode == kExitOk) {
      // Without scenes in the build order the run plays an empty world.
      const bool haveScenes = !world.buildOrder().empty();
      if (haveScenes || !options.scene.empty()) {
        const std::string first = options.scene.empty() ? world.buildOrder().front() : options.scene;
        if (!world.loadSceneNow(first)) exitCode = kExitFailure;  // the loader said why
      }
    }
    // The script starts once the first scene is there: its actions at time 0 act on that scene.
    engine::ScriptRunner* script = nullptr;
    if (exitCode == kExitOk && !options.scriptFile.empty()) {
      if (auto scriptError = engine::installScript(world, options.scriptFile.string())) {
        engine::Log::error(scriptError->text());
        exitCode = kExitUsage;
      } else {
        script = world.get<engine::ScriptRunner>();
      }
    }
    if (exitCode == kExitOk && options.prepareWorld) options.prepareWorld(world);
    if (exitCode == kExitOk) playFrames(world, options, context);
    if (script && script->failed()) exitCode = kExitFailure;
    // A scene that failed to load mid-run stopped the run: that is a failure, not a quit.
    if (const auto* scenes = world.get<engine::SceneFileLoader>(); scenes && scenes->failedSceneLoads() > 0) exitCode = kExitFailure;
    services.setQuitHook(nullptr);
  }

  // The world is gone (its components may have written on their way out): keep what they wrote.
  // Progress that could not be saved (a read-only store or folder) makes the run a failure.
  if (!store->commit()) exitCode = exitCode == kExitOk ? kExitFailure : exitCode;
  pauseAtForTests("teardown");
  return exitCode;
}

}  // namespace app
