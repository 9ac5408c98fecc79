#pragma once
// The level list: one button per level, element k of `levels` choosing level k + 1. Levels
// above LevelUnlock are shown locked: the button takes no presses and its child "lock" shows
// the lock sprite (the level's own from multipleLockSprite when multipleLocks is set). Open
// levels hide their lock; the newest open level has the keyboard and gamepad focus. Choosing
// a level stores it and loads the loading screen a frame later, under the large busy
// indicator, which the next scene load takes away.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <vector>

namespace engine {
class AudioSource;
class TypeRegistry;
class World;
namespace ui {
class Button;
}
}  // namespace engine

namespace game {

class LevelSelection final : public engine::Behaviour {
 public:
  // Scene data. The click sound is kept for the look of the screen; the list's handlers play none.
  engine::AssetRef<engine::AudioClip> BtnClickClip;
  std::vector<engine::Ref<engine::ui::Button>> levels;
  engine::AssetRef<engine::Sprite> lockSprite;
  bool multipleLocks = false;
  std::vector<engine::AssetRef<engine::Sprite>> multipleLockSprite;

  void start() override;

  /// Bound to each level button with its own level number.
  void btnSelectLevel(int levelNum);
  void btn_back();

  /// Shows the platform's large busy indicator; uses nothing of the list (the splash calls it).
  static void startDialog(engine::World& world);
  void startDialog();

  static void registerType(engine::TypeRegistry& registry);

 private:
  void showLock(std::size_t index, bool locked);
  engine::Routine toLoadingScene();

  engine::Ref<engine::AudioSource> srcBtnClick;
};

}  // namespace game
