#include "game/flow/level_selection.h"

#include "ads/tellar_sdk.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/platform/app_services.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/flow/level_manager.h"
#include "game/flow/preferences.h"

#include <string>

namespace game {

void LevelSelection::start() {
  srcBtnClick = gameObject().addComponent<engine::AudioSource>();
  srcBtnClick->playOnAwake = false;
  srcBtnClick->category = engine::AudioCategory::Ui;
  world().setTimeScale(1.0f);
  // Button i is level i + 1, locked above the levels unlocked, as the level manager's rule
  // reads the store for a list of this many levels.
  const std::int32_t unlocked = LevelManager::decide(static_cast<int>(levels.size())).unlocked;
  for (std::size_t i = 0; i < levels.size(); ++i) showLock(i, static_cast<std::int64_t>(i) >= unlocked);
  // A keyboard or gamepad player starts on the newest open level, the one most likely next.
  engine::ui::Button* newest = nullptr;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] && levels[i]->interactable) newest = levels[i].get();
  }
  if (auto* ui = engine::ui::UiSystem::of(world()); ui && newest) ui->setFocus(*newest);
  if (ads::TellarSdk* sdk = ads::TellarSdk::Instance(world())) sdk->ShowSequence(0);
}

void LevelSelection::showLock(std::size_t index, bool locked) {
  engine::ui::Button* button = levels[index].get();
  if (!button) return;  // an empty slot in scene data: nothing to switch
  button->interactable = !locked;
  engine::Transform* lockChild = button->transform().find("lock");
  if (!lockChild) return;
  if (!locked) {
    lockChild->gameObject().setActive(false);
    return;
  }
  // Whether the lock shows is the scene's choice; only its picture is set here.
  engine::ui::Image* image = lockChild->gameObject().getComponent<engine::ui::Image>();
  if (!image) return;
  const engine::AssetRef<engine::Sprite>* sprite = &lockSprite;
  if (multipleLocks) {
    if (index < multipleLockSprite.size()) {
      sprite = &multipleLockSprite[index];
    } else {
      // A list shorter than the buttons would read past its end; the plain lock still says
      // "locked".
      engine::Log::error("LevelSelection: no lock sprite for level " + std::to_string(index + 1) +
                         ", using the common one");
    }
  }
  image->setSprite(sprite->shared(), sprite->name);
}

void LevelSelection::btnSelectLevel(int levelNum) {
  const int count = static_cast<int>(levels.size());
  if (levelNum < 1 || (count > 0 && levelNum > count)) {
    // A button bound to a level the game does not have would store a level no scene can play.
    engine::Log::error("LevelSelection: no level " + std::to_string(levelNum));
    return;
  }
  startDialog();
  Preferences::Instance().setLevel(levelNum);
  startRoutine(toLoadingScene());
}

engine::Routine LevelSelection::toLoadingScene() {
  co_await engine::WaitSeconds{0.0};  // resumes on a later frame, once the indicator is up
  world().loadScene("LoadingScene");
}

void LevelSelection::btn_back() { world().loadScene("MainMenu"); }

void LevelSelection::startDialog(engine::World& world) {
  if (engine::AppServices* app = world.get<engine::AppServices>()) {
    app->setBusyStyle(engine::BusyStyle::Large);
    app->startBusy();
  }
}

void LevelSelection::startDialog() { startDialog(world()); }

void LevelSelection::registerType(engine::TypeRegistry& registry) {
  registry.add<LevelSelection>("LevelSelection")
      .field("BtnClickClip", &LevelSelection::BtnClickClip)
      .field("levels", &LevelSelection::levels)
      .field("lockSprite", &LevelSelection::lockSprite)
      .field("multipleLocks", &LevelSelection::multipleLocks)
      .field("multipleLockSprite", &LevelSelection::multipleLockSprite)
      .method("btnSelectLevel", &LevelSelection::btnSelectLevel)
      .method("btn_back", &LevelSelection::btn_back)
      .method("startDialog", static_cast<void (LevelSelection::*)()>(&LevelSelection::startDialog));
}

}  // namespace game
