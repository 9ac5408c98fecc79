#pragma once
// The splash screen, reached from the consent gate by build order: the large busy indicator
// turns, and three seconds of game time later the main menu loads.

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SplashScene final : public engine::Behaviour {
 public:
  static constexpr double kSplashSeconds = 3.0;

  void start() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Routine toMainMenu();
};

}  // namespace game
