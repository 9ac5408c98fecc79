#pragma once
// The busy indicator on screen: a ring of dots turning at the centre of the window while the
// application services say the game is busy. Drawn over the UI, so it is added after the UI.

#include "engine/core/world.h"

namespace engine {
class AppServices;
}

namespace app {

class BusyIndicatorSystem final : public engine::System {
 public:
  static constexpr int kDots = 8;
  static constexpr double kTurnSeconds = 1.0;  ///< one step of the ring every kTurnSeconds / kDots

  explicit BusyIndicatorSystem(const engine::AppServices& services) : services_(services) {}
  /// Appends the ring to the world's UI draw list (after the UI has filled it).
  void afterGui(engine::World& world) override;

 private:
  const engine::AppServices& services_;
};

}  // namespace app
