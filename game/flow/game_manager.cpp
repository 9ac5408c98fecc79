/*
 * Carries a level from its start to its outcome and on to the next scene. The first outcome
 * reported starts a routine that switches the panels, waits two seconds of game time and shows an
 * advertisement; a completion also records the result and may unlock a level. Two flags keep each
 * outcome from acting twice and a later one from replacing the first. Time scale and audio pause
 * outlast a scene, so start() resets both for whatever the last one left behind.
 */
#include "game/flow/game_manager.h"

#include "ads/tellar_sdk.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/flow/level_manager.h"
#include "game/flow/preferences.h"

namespace game {

namespace {
engine::Ref<GameManager>& current() {
  static engine::Ref<GameManager> instance;
  return instance;
}
}  // namespace

GameManager* GameManager::Instance() { return current().get(); }

void GameManager::awake() {
  // The newest manager takes over, even while an older one still waits to be destroyed.
  current() = this;
  showAdPlacement(0);  // the level-start advertisement
}

void GameManager::start() {
  world().setTimeScale(1.0f);
  if (auto* audio = engine::AudioSystem::of(world())) audio->setPaused(false);
  setActive(pnPleaseWait, false);
  // The level counts, the unlock and the played level are all asked of this manager, so it is
  // looked up before any outcome needs it.
  if (!levelManager) levelManager = world().findObjectOfType<LevelManager>();
  if (ads::TellarSdk* sdk = ads::TellarSdk::Instance(world())) sdk->HideBanner();
}

void GameManager::onDestroy() {
  // Clears the reference only if it is still this one; a manager that has since woken keeps its
  // place.
  if (current().get() == this) current() = nullptr;
}

void GameManager::LevelComplete() {
  if (isCompleted) return;
  // Set even when the level is already lost, as the countdown stops on this flag; only the routine
  // below is held back.
  isCompleted = true;
  engine::Log::info("Level Complete Fun");
  if (isOver) return;
  startRoutine(levelCompleteRoutine());
}

void GameManager::GameOver() { LoseLevel(LossKind::Unknown); }

void GameManager::LoseLevel(LossKind kind, const std::string& machine) {
  // The reason stored is that of the first loss; later ones change nothing.
  if (isOver) return;
  isOver = true;
  lossKind_ = kind;
  lossMachine_ = machine;
  engine::Log::info("Game Over Fun");
  if (isCompleted) return;
  startRoutine(gameOverRoutine());
}

engine::Routine GameManager::levelCompleteRoutine() {
  engine::Log::info("Level Complete");
  Preferences& prefs = Preferences::Instance();
  const int levels = levelCount();
  const int level = playedLevel();
  // Comes before the unlock so that one commit can carry both, and before the panel is shown so
  // that levelResult() is filled by then.
  recordResult(level);
  // Only finishing the frontier level opens a new one; replaying an earlier level, or
  // finishing the last one, leaves the unlock where it is.
  const int unlocked = levelManager ? levelManager->unlockedLevels() : prefs.LevelUnlock();
  // With 3 of 10 unlocked, finishing level 3 opens 4, while finishing level 2 opens nothing.
  if (level == unlocked && unlocked < levels) {
    prefs.setLevelUnlock(unlocked + 1);  // commits the record with it
  } else if (engine::KeyValueStore::current().hasPendingWrites()) {
    // A replay may still have set a better record, which no unlock would commit.
    engine::KeyValueStore::current().commit();
  }
  setActive(pnGamePlay, false);
  setActive(pnLevelComplete, true);
  // There is no next level to go to after the last one; with no level manager the count is 0 and
  // the button is hidden too.
  if (level >= levels) setActive(nextButton, false);
  co_await engine::WaitSeconds{2.0};
  showAdPlacement(1);
  // Stays paused until the next scene's manager (or the main menu) starts.
  if (auto* audio = engine::AudioSystem::of(world())) audio->setPaused(true);
}

void GameManager::recordResult(int level) {
  const LevelClock* clock = world().findObjectOfType<LevelClock>();
  if (!clock) return;  // an untimed level has no stars to give
  result_.timed = true;
  result_.usedSeconds = clock->usedSeconds();
  // Stars go by the time left out of the limit: 300 allowed and 120 used leaves 180 to judge
  // against 300.
  result_.stars = starsForTimeLeft(clock->limitSeconds() - result_.usedSeconds, clock->limitSeconds());
  const LevelRecords::Update update = LevelRecords::record(level, result_.stars, toTenths(result_.usedSeconds));
  result_.newBest = update.newBest;
  result_.record = update.after;
}

engine::Routine GameManager::gameOverRoutine() {
  setActive(pnGameOver, true);
  setActive(pnGamePlay, false);
  co_await engine::WaitSeconds{2.0};
  showAdPlacement(2);
}

void GameManager::btn_pause() {
  world().setTimeScale(0.0f);
  setActive(pnGamePlay, false);
  setActive(pnPause, true);
  showAdPlacement(2);
}

void GameManager::onApplicationPause(bool paused) {
  // Coming back to the foreground changes nothing, so the player resumes by the button; a decided
  // level keeps its outcome panel.
  if (!paused || isOver || isCompleted) return;
  // Only play is paused: the briefing and a pause already shown hold the game at time scale 0
  // and keep their own panel.
  if (world().timeScale() == 0.0f || !pnGamePlay || !pnGamePlay->activeSelf()) return;
  // Like the pause button, without its advertisement: the player did not ask for a break.
  world().setTimeScale(0.0f);
  setActive(pnGamePlay, false);
  setActive(pnPause, true);
}

void GameManager::btn_resume() {
  // Goes to normal speed, whatever the scale was before the pause.
  world().setTimeScale(1.0f);
  setActive(pnGamePlay, true);
  setActive(pnPause, false);
}

void GameManager::btn_Next() {
  // Set before the load, because the next level scene's LevelManager picks its level from the
  // stored progress. On the last level the number stays as it is.
  if (const int level = playedLevel(); level < levelCount()) Preferences::Instance().setLevel(level + 1);
  setActive(pnPleaseWait, true);
  world().loadScene("LoadingScene");
}

void GameManager::btn_Replay() {
  setActive(pnPleaseWait, true);
  // The level number is left alone, so the same level is chosen again. A time scale of 0 from the
  // pause panel is undone by the next manager's start().
  world().loadScene("LoadingScene");
}

void GameManager::btn_MainMenu() {
  // Un-pause first: the wait below runs on game time and would never end at time scale 0.
  world().setTimeScale(1.0f);
  startRoutine(mainMenuRoutine());
}

engine::Routine GameManager::mainMenuRoutine() {
  setActive(pnPleaseWait, true);
  co_await engine::WaitSeconds{0.5};
  world().loadScene("MainMenu");
}

void GameManager::btn_moreFun() {}

int GameManager::levelCount() const { return levelManager ? levelManager->levelCount() : 0; }

int GameManager::playedLevel() const { return levelManager ? levelManager->currentLevel() : Preferences::Instance().Level(); }

void GameManager::showAdPlacement(int placement) {
  if (ads::TellarSdk* sdk = ads::TellarSdk::Instance(world())) sdk->ShowSequence(placement);
}

void GameManager::setActive(const engine::Ref<engine::GameObject>& panel, bool on) {
  // Panels are scene data and may be left empty; an empty one is skipped.
  if (panel) panel->setActive(on);
}

void GameManager::registerType(engine::TypeRegistry& registry) {
  registry.add<GameManager>("GameManager")
      .field("pnLevelComplete", &GameManager::pnLevelComplete)
      .field("pnGamePlay", &GameManager::pnGamePlay)
      .field("pnGameOver", &GameManager::pnGameOver)
      .field("pnPause", &GameManager::pnPause)
      .field("nextButton", &GameManager::nextButton)
      .field("pnPleaseWait", &GameManager::pnPleaseWait)
      .field("levelManager", &GameManager::levelManager)
      .field("isCompleted", &GameManager::isCompleted)
      .method("LevelComplete", &GameManager::LevelComplete)
      .method("GameOver", &GameManager::GameOver)
      .method("btn_pause", &GameManager::btn_pause)
      .method("btn_resume", &GameManager::btn_resume)
      .method("btn_Next", &GameManager::btn_Next)
      .method("btn_Replay", &GameManager::btn_Replay)
      .method("btn_MainMenu", &GameManager::btn_MainMenu)
      .method("btn_moreFun", &GameManager::btn_moreFun)
      .executionOrder(kExecutionOrder);
}

}  // namespace game
