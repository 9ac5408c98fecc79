#pragma once
// The in-level manager of the "GamePlay" scene: the in-play, pause, level-complete, game-over
// and please-wait panels, the outcome of the level, and the way out of it.
//
// Mission triggers and the countdown report through GameManager::Instance(): LevelComplete()
// or GameOver(). Each acts once per scene and the first one reported wins; the later one only
// sets its own flag. Completing the level that was the highest unlocked one unlocks the next.
// A completion keeps the level's stars and best time (LevelRecords) in the same store commit as
// the unlock; a loss keeps its reason for the game-over panel.
// The level's ads: placement 0 when the scene is created, 1 two seconds after a completion,
// 2 on pause and two seconds after a game over.
//
// Its Start runs early (execution order -100) so that the briefing, which pauses the game at
// its own Start, comes after the un-pause done here.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/flow/level_records.h"
#include "game/flow/level_report.h"

#include <string>

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class LevelManager;

class GameManager final : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = -100;

  // Scene data.
  engine::Ref<engine::GameObject> pnLevelComplete;
  engine::Ref<engine::GameObject> pnGamePlay;
  engine::Ref<engine::GameObject> pnGameOver;
  engine::Ref<engine::GameObject> pnPause;
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::GameObject> pnPleaseWait;
  /// Found in the scene at start when left empty.
  engine::Ref<LevelManager> levelManager;

  /// The level has been completed (the countdown stops on it).
  bool isCompleted = false;

  /// The current scene's manager, or nullptr.
  static GameManager* Instance();

  void awake() override;
  void start() override;
  void onDestroy() override;
  /// Going to the background in the middle of play pauses the level: the player comes back to
  /// the pause panel, not to a machine already rolling.
  void onApplicationPause(bool paused) override;

  void LevelComplete();
  void GameOver();
  /// GameOver() that also says why, for the game-over panel (`machine` names what fell).
  void LoseLevel(LossKind kind, const std::string& machine = {});
  void btn_pause();
  void btn_resume();
  void btn_Next();
  void btn_Replay();
  void btn_MainMenu();
  void btn_moreFun();

  bool overFlag() const { return isOver; }

  /// The result of a completed level, for the level-complete panel.
  struct LevelResult {
    bool timed = false;        ///< the level had a countdown
    double usedSeconds = 0.0;  ///< game time the level took
    std::int32_t stars = 0;    ///< 1 to 3; 0 until completed
    bool newBest = false;      ///< the time beat a stored best
    LevelRecord record;        ///< what the store keeps now
  };
  const LevelResult& levelResult() const { return result_; }
  /// The game-over panel's reason line (the first loss reported).
  std::string lossReason() const { return lossReasonText(lossKind_, lossMachine_); }

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Routine levelCompleteRoutine();
  engine::Routine gameOverRoutine();
  engine::Routine mainMenuRoutine();
  /// The number of level roots of the level manager (0 when there is none).
  int levelCount() const;
  /// The level being played, as the level manager decided it.
  int playedLevel() const;
  void showAdPlacement(int placement);
  static void setActive(const engine::Ref<engine::GameObject>& panel, bool on);

  /// Stars and best time of the completed level, written to the store without a commit.
  void recordResult(int level);

  bool isOver = false;
  LossKind lossKind_ = LossKind::Unknown;
  std::string lossMachine_;
  LevelResult result_;
};

}  // namespace game
