#pragma once
// The main menu. Each visit un-pauses the sound (a finished level leaves it paused), runs the
// game at normal speed again, counts the visit in RateUs and shows the banner; every GUI pass
// offers the splash advertisement, which the advertising layer shows or not. Play shows the
// loading overlay and opens the level list; the other buttons only click.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class MainMenuUI final : public engine::Behaviour {
 public:
  // Scene data.
  engine::AssetRef<engine::AudioClip> BtnClickClip;
  /// The overlay shown while the level list loads.
  engine::Ref<engine::GameObject> TemporaryLoading;
  /// Quit and its question; the button shows only on the desktop.
  engine::Ref<engine::GameObject> quitButton;
  engine::Ref<engine::GameObject> quitConfirm;

  /// Kept for old scene logic; nothing reads it.
  static inline bool firstLoad = false;

  void start() override;
  void onGUI() override;

  void btn_Play();
  void btn_RemoveAds();
  void btn_More_Fun();
  void btn_rate_Now();
  void btn_Quit();
  void btn_QuitYes();
  void btn_QuitNo();
  void PlaySound();

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Ref<engine::AudioSource> srcBtnClick;
};

}  // namespace game
