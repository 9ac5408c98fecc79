#pragma once
// A test screen's hooks into the ad layer: the banner, two placements, the rewarded-video
// check and a way back. Bound to buttons in scene data; nothing else calls them.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

namespace engine {
class TypeRegistry;
}

namespace ads {

class TestPromo : public engine::Behaviour {
 public:
  /// Where CheckReward writes its answer (optional).
  engine::Ref<engine::ui::Text> rewardText;

  /// Shows the banner.
  void start() override;
  /// Placement 1.
  void Show();
  /// Placement 0 (whatever it is configured with).
  void ShowRewarded();
  void CheckReward();
  /// Loads the scene named "Main".
  void MainMenu();

  static void registerType(engine::TypeRegistry& registry);
};

/// One placement and a jump to the demo scene.
class ShowFb : public engine::Behaviour {
 public:
  /// Placement 2.
  void Show();
  /// Loads the scene named "Demo".
  void Demo();

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace ads
