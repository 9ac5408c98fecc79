/*
 * After the UI step, reads F11 from the world's input and inverts the renderer's current
 * fullscreen state.
 */
#include "app/fullscreen_key.h"

#include "engine/core/input.h"
#include "engine/render/render_system.h"

namespace app {

void FullscreenKeySystem::afterGui(engine::World& world) {
  if (world.input().keyDown(engine::Key::F11)) renderer_.setFullscreen(!renderer_.fullscreen());
}

}  // namespace app
