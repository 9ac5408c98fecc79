/*
 * Passes the pump's reports on to the world's renderer and audio system, skipping either one if
 * the world has none. Two flags carry state between reports: whether the app is away, and whether
 * the context was lost meanwhile.
 */
#include "app/app_lifecycle.h"

#include "app/scene_memory.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/input/devices/sdl_input_pump.h"
#include "engine/render/render_system.h"
#include "engine/store/key_value_store.h"

namespace app {

void AppLifecycle::listenTo(engine::SdlInputPump& pump) {
  // The callbacks capture a bare this, so this object must outlive the pump's last report.
  pump.onFocusChanged = [this](bool focused) { setForeground(focused); };
  pump.onLowMemory = [this] { lowMemory(); };
  pump.onContextLost = [this] { contextLost(); };
}

void AppLifecycle::setForeground(bool foreground) {
  // A repeated report stops here: away already, false == !true holds, so pause is not sent twice.
  if (foreground == !background_) return;  // already so
  auto* renderer = world_.get<engine::RenderSystem>();
  auto* audio = engine::AudioSystem::of(world_);
  if (!foreground) {
    background_ = true;
    // Comes before the commit, so values that behaviours store on pausing are kept too.
    world_.sendApplicationPause(true);
    if (audio) audio->onFocusChanged(false);
    // The system may end an app in the background without a word: keep the progress now.
    engine::KeyValueStore::current().commit();
    if (renderer) renderer->setSuspended(true);
    engine::Log::info("app: away, play paused, progress kept, nothing drawn");
    return;
  }
  background_ = false;
  if (renderer) {
    // Rebuilt while still suspended, so drawing never resumes on the lost context.
    if (contextLost_) renderer->rebuildContext(true);
    renderer->setSuspended(false);
  }
  contextLost_ = false;
  if (audio) audio->onFocusChanged(true);
  world_.sendApplicationPause(false);
  engine::Log::info("app: back");
}

void AppLifecycle::lowMemory() {
  if (auto* audio = engine::AudioSystem::of(world_)) audio->dropUnusedClips();
  if (auto* renderer = world_.get<engine::RenderSystem>()) renderer->releaseCaches();
  trimUnusedMemory();  // cached assets nobody holds, then the heap's free pages
  engine::Log::info("app: memory is low, cached assets not in use let go");
}

void AppLifecycle::contextLost() {
  if (background_) {
    // Several losses while away lead to one rebuild on return.
    contextLost_ = true;
    return;
  }
  if (auto* renderer = world_.get<engine::RenderSystem>()) renderer->rebuildContext(true);
}

}  // namespace app
