/*
 * Turns the app's settings and run mode into RenderOptions, adds the RenderSystem to the world and
 * queues the run's screenshot requests on it; a headless run without requests returns before
 * touching anything.
 */
#include "engine/render/render_module.h"

#include "engine/core/log.h"
#include "engine/platform/app_context.h"
#include "engine/platform/settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

#include <cstdlib>

namespace engine {

bool installRenderer(AppContext& context) {
  if (context.headless && context.screenshots.empty()) return true;
  // A value already in the environment wins over the game's own assets directory.
  if (std::getenv("RC_ASSETS_DIR") == nullptr && !context.gameRoot.empty()) {
    setenv("RC_ASSETS_DIR", (context.gameRoot / "assets").string().c_str(), 0);
  }
  RenderOptions opt;
  opt.width = static_cast<int>(context.settings.getInt("window.width"));
  opt.height = static_cast<int>(context.settings.getInt("window.height"));
  opt.fullscreen = context.settings.getBool("window.fullscreen") && !context.headless;
  opt.hidden = context.headless;
  opt.preferOffscreen = context.headless;
  opt.vsync = !context.headless;
  auto& renderer = context.world.addSystem<RenderSystem>(context.world, opt);
  // The constructor has already tried to open everything, so ok() is final here; a failed system
  // stays in the world and its frame calls return at once.
  if (!renderer.ok()) {
    Log::error("cannot draw: " + renderer.error() +
               " (without a display run with SDL_VIDEODRIVER=offscreen or under xvfb-run)");
    return false;
  }
  for (const ScreenshotRequest& s : context.screenshots) renderer.requestScreenshot(s.time, s.file.string());
  if (!context.headless) context.framesPaced = true;  // vsync paces the frames
  return true;
}

}  // namespace engine
