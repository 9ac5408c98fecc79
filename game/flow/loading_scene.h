#pragma once
// The loading screen: the bar fills from its scene value to full over five seconds of game
// time, then "GamePlay" loads. The wait is fixed; it does not follow the real load.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class TypeRegistry;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

class LoadingScene final : public engine::Behaviour {
 public:
  static constexpr float kFillSeconds = 5.0f;

  /// The progress bar (a filled image).
  engine::Ref<engine::ui::Image> Filler;

  void start() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Routine loadAfterWait();
};

}  // namespace game
