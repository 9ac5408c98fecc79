/*
 * Sets up the main menu in start() and answers its buttons. start() creates the sound source that
 * the button handlers share through PlaySound(), so a press before it stays silent. Quitting takes
 * two steps: btn_Quit() only opens the question, and btn_QuitYes() ends the app while btn_QuitNo()
 * closes the question again. The visit count goes through Preferences, which saves and commits it
 * at once.
 */
#include "game/flow/main_menu_ui.h"

#include "ads/tellar_sdk.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/platform/app_services.h"
#include "game/flow/preferences.h"

#include <cstdint>
#include <string>

namespace game {

void MainMenuUI::start() {
  srcBtnClick = gameObject().addComponent<engine::AudioSource>();
  srcBtnClick->playOnAwake = false;
  srcBtnClick->category = engine::AudioCategory::Ui;
  // The overlay and the question are hidden here, so the scene may be saved with either of them
  // showing.
  if (TemporaryLoading) TemporaryLoading->setActive(false);
  if (quitConfirm) quitConfirm->setActive(false);
  if (quitButton) {
    const auto* services = world().get<engine::AppServices>();
    // Without app services the platform counts as Other, which leaves the quit button showing.
    const engine::RuntimePlatform platform = services ? services->platform() : engine::RuntimePlatform::Other;
    quitButton->setActive(platform != engine::RuntimePlatform::Android && platform != engine::RuntimePlatform::IOS);
  }
  if (auto* audio = engine::AudioSystem::of(world())) audio->setPaused(false);
  world().setTimeScale(1.0f);
  Preferences& prefs = Preferences::Instance();
  // The visit counter wraps around rather than overflow (a hand-edited store may hold the
  // largest int).
  prefs.setRateUs(static_cast<std::int32_t>(static_cast<std::uint32_t>(prefs.RateUs()) + 1u));
  engine::Log::info(std::to_string(prefs.RateUs()));
  // An absent RateUs reads as 1, so the first visit makes it 2 and the seventh makes it 8; from
  // then on the line is logged on every eighth visit.
  if (prefs.RateUs() % 8 == 0) engine::Log::info("in rateus");
  if (ads::TellarSdk* sdk = ads::TellarSdk::Instance(world())) sdk->ShowBanner();
}

void MainMenuUI::onGUI() {
  if (ads::TellarSdk* sdk = ads::TellarSdk::Instance(world())) sdk->ShowSplashAd();
}

void MainMenuUI::btn_Play() {
  PlaySound();
  if (TemporaryLoading) TemporaryLoading->setActive(true);
  world().loadScene("LevelSelection");
}

void MainMenuUI::btn_RemoveAds() { PlaySound(); }
void MainMenuUI::btn_More_Fun() { PlaySound(); }
void MainMenuUI::btn_rate_Now() { PlaySound(); }

void MainMenuUI::btn_Quit() {
  PlaySound();
  if (quitConfirm) quitConfirm->setActive(true);
}

void MainMenuUI::btn_QuitYes() {
  // Without app services this does nothing, and the question stays open.
  if (auto* services = world().get<engine::AppServices>()) services->quit();
}

void MainMenuUI::btn_QuitNo() {
  PlaySound();
  if (quitConfirm) quitConfirm->setActive(false);
}

void MainMenuUI::PlaySound() {
  if (!srcBtnClick) return;  // pressed before the menu started
  // start() gives the source no clip, so it is set here before each play.
  srcBtnClick->clip = BtnClickClip;
  srcBtnClick->play();
}

void MainMenuUI::registerType(engine::TypeRegistry& registry) {
  registry.add<MainMenuUI>("MainMenuUI")
      .field("BtnClickClip", &MainMenuUI::BtnClickClip)
      .field("TemporaryLoading", &MainMenuUI::TemporaryLoading)
      .field("quitButton", &MainMenuUI::quitButton)
      .field("quitConfirm", &MainMenuUI::quitConfirm)
      .method("btn_Quit", &MainMenuUI::btn_Quit)
      .method("btn_QuitYes", &MainMenuUI::btn_QuitYes)
      .method("btn_QuitNo", &MainMenuUI::btn_QuitNo)
      .method("btn_Play", &MainMenuUI::btn_Play)
      .method("btn_RemoveAds", &MainMenuUI::btn_RemoveAds)
      .method("btn_More_Fun", &MainMenuUI::btn_More_Fun)
      .method("btn_rate_Now", &MainMenuUI::btn_rate_Now)
      .method("PlaySound", &MainMenuUI::PlaySound);
}

}  // namespace game
