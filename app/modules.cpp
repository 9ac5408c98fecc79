#include "app/modules.h"

#include "app/app_lifecycle.h"
#include "app/busy_indicator.h"
#include "app/desktop_controls.h"
#include "app/scene_memory.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/input/devices/input_settings.h"
#include "engine/input/devices/sdl_input_pump.h"
#include "engine/net/net_module.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/app_services.h"
#include "engine/platform/paths.h"
#include "engine/render/screen_sleep.h"
#include "engine/platform/settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/orbit_camera_rig.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/flow/player_settings.h"

// One installer per engine module, listed at the bottom in the order the modules' systems take
// part in the frame: scene data first (no system, only the loader and the build order), the
// HTTP client (beginFrame polls transfers), physics (fixedStep, after FixedUpdate), rendering (render; endFrame presents), UI (afterGui
// fills the draw list), the busy indicator (drawn over the UI), input devices (endFrame drains
// the event queue for the next frame; focus and the background reach the app's lifecycle) and
// audio (endFrame feeds the device).
// A module joins the game with one installer here and one line in the list.

namespace app {
namespace {

/// The window size the settings ask for, in pixels.
engine::Vec2 windowSize(const engine::Settings& s) {
  return {static_cast<float>(s.getInt("window.width")), static_cast<float>(s.getInt("window.height"))};
}

bool installSceneData(engine::AppContext& context) {
  if (auto error = engine::installSceneFiles(context.world, (context.gameRoot / "scenes").string())) {
    engine::Log::error(error->text());
    return false;
  }
  context.world.addSystem<SceneMemoryTrim>();
  // With a window, the first scene's files are parsed while the window and its context open.
  const std::vector<std::string>& order = context.world.buildOrder();
  const std::string first = !context.firstScene.empty() ? context.firstScene : order.empty() ? std::string() : order.front();
  if (auto* loader = context.world.get<engine::SceneFileLoader>(); loader && !context.headless && !first.empty()) loader->prefetch(first);
  return true;
}

// Particles that collide ask the physics world which collider they crossed.
struct ParticleCollisions final : engine::System {
  explicit ParticleCollisions(engine::PhysicsSystem& physics) {
    hook.segmentCast = [&physics](const engine::Vec3& from, const engine::Vec3& to,
                                  engine::LayerMask mask) -> std::optional<engine::ParticleHit> {
      if (auto hit = physics.segmentCast(from, to, mask)) return engine::ParticleHit{&hit->gameObject(), hit->point, hit->normal};
      return std::nullopt;
    };
    hook.castsWithin = [&physics](const engine::Vec3& min, const engine::Vec3& max) -> engine::ParticlePhysics::Cast {
      engine::RayNeighbourhood near = physics.neighbourhood(min, max);
      if (!near.local()) return nullptr;
      return [near](const engine::Vec3& from, const engine::Vec3& to, engine::LayerMask mask) -> std::optional<engine::ParticleHit> {
        if (auto hit = near.segmentCast(from, to, mask)) return engine::ParticleHit{&hit->gameObject(), hit->point, hit->normal};
        return std::nullopt;
      };
    };
  }
  engine::ParticlePhysics hook;
};

bool installPhysics(engine::AppContext& context) {
  engine::PhysicsSystem& physics = engine::installPhysics(context.world);
  std::string error;
  if (!physics.layers().configure(context.settings.getString("physics.layers"), context.settings.getString("physics.ignore"), error)) {
    engine::Log::error("settings: physics layers: bad entry " + error + "; every layer collides with every other");
  }
  // A system, so the hook lives exactly as long as the world.
  context.world.provide(context.world.addSystem<ParticleCollisions>(physics).hook);
  return true;
}

bool installRenderer(engine::AppContext& context) {
  // Headless runs draw nothing unless a screenshot is asked for; then into a hidden window, and
  // only the frames the pictures are taken of.
  if (context.headless && context.screenshots.empty() && !context.scriptScreenshots) return true;
  const engine::Settings& s = context.settings;
  engine::RenderOptions options;
  options.title = s.getString("app.product_name");
  options.width = static_cast<int>(s.getInt("window.width"));
  options.height = static_cast<int>(s.getInt("window.height"));
  options.fullscreen = s.getBool("window.fullscreen") && !context.headless;
  options.hidden = context.headless;
  options.drawOnlyForScreenshots = context.headless;
  engine::applyRenderSettings(s, options);
  options.preferOffscreen = context.headless;  // a headless run probes no display (and hears nothing from one)
  options.iconFile = (context.gameRoot / "assets" / "ui" / "icon.png").string();
  options.programCacheDir = (engine::paths::cacheDir() / "programs").string();
  auto& renderer = context.world.addSystem<engine::RenderSystem>(context.world, options);
  if (!renderer.ok()) {
    engine::Log::error("cannot open the game window: " + renderer.error());
    return false;
  }
  for (const engine::ScreenshotRequest& shot : context.screenshots) renderer.requestScreenshot(shot.time, shot.file.string());
  context.framesPaced = options.vsync && !context.headless;
  context.services.setSleepTimeoutHook(&engine::applyScreenSleep);
  engine::applyScreenSleep(context.services.sleepTimeout());
  return true;
}

// Camera rigs leave alone the pointers the UI holds: a held drive button must not also orbit.
struct UiPointers final : engine::System {
  explicit UiPointers(engine::ui::UiSystem& ui) {
    ownership.onUi = [&ui](std::int64_t pointerId) { return ui.pointerOnUi(pointerId); };
  }
  engine::PointerOwnership ownership;
};

bool installUi(engine::AppContext& context) {
  // Also headless: scripted presses go through the same pointer path as a player's.
  auto& ui = context.world.addSystem<engine::ui::UiSystem>(context.world);
  context.world.provide(context.world.addSystem<UiPointers>(ui).ownership);
  // Without a renderer the layout uses the window size of the settings.
  ui.setScreenSize(windowSize(context.settings));
  return true;
}

bool installBusyIndicator(engine::AppContext& context) {
  if (context.world.get<engine::UiDrawList>()) context.world.addSystem<BusyIndicatorSystem>(context.services);
  return true;
}

bool installInputDevices(engine::AppContext& context) {
  engine::World& world = context.world;
  world.input().setVibrationEnabled(context.settings.getBool("input.vibration"));
  if (context.headless) return true;
  auto& pump = world.addSystem<engine::SdlInputPump>(world.input(), engine::bindingsFromSettings(context.settings, kDesktopControls));
  if (auto* renderer = world.get<engine::RenderSystem>()) pump.drawableSize = [renderer] { return renderer->drawableSize(); };
  if (!context.settings.getBool("window.fullscreen")) pump.setWindowSize(windowSize(context.settings));
  if (auto* ui = world.get<engine::ui::UiSystem>()) pump.pointerOnUi = [ui](std::int64_t id) { return ui->pointerOnUi(id); };
  world.addSystem<AppLifecycle>(world).listenTo(pump);
  engine::AppServices& services = context.services;
  pump.onQuit = [&services] { services.quit(); };
  return true;
}

bool installAudio(engine::AppContext& context) {
  const engine::Settings& s = context.settings;
  auto& audio = context.world.addSystem<engine::AudioSystem>(context.headless ? engine::AudioOutput::None : engine::AudioOutput::Speakers,
                                                             (context.gameRoot / "assets" / "sounds").string());
  game::applyAudioSettings(s, audio);
  return true;
}

}  // namespace

const std::vector<engine::ModuleInstaller>& moduleInstallers() {
  static const std::vector<engine::ModuleInstaller> installers = {
      &installSceneData,
      &engine::installNetModule,
      &installPhysics,
      &installRenderer,
      &installUi,
      &installBusyIndicator,
      &installInputDevices,
      &installAudio,
  };
  return installers;
}

}  // namespace app
