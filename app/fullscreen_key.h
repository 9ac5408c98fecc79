#pragma once
// F11 switches a windowed game between its window and the whole desktop (the desktop's own
// mode, so nothing is cropped or rescaled, with or without a window manager).

#include "engine/core/world.h"

namespace engine {
class RenderSystem;
}

namespace app {

class FullscreenKeySystem final : public engine::System {
 public:
  explicit FullscreenKeySystem(engine::RenderSystem& renderer) : renderer_(renderer) {}
  /// After Update, when this frame's keys are known.
  void afterGui(engine::World& world) override;

 private:
  engine::RenderSystem& renderer_;
};

}  // namespace app
