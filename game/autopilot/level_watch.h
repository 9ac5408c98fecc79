#pragma once
// Watches a played level from outside, for the autoplay table: when the level's countdown
// started and from how many seconds, when the level-complete or the game-over panel came up,
// and whether the script failed. It only reads the world; when the outcome is known (or the
// script failed) it asks the run to end, as the player closing the game would.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <cstdint>

namespace game::autopilot {

struct LevelOutcome {
  bool started = false;        ///< the level's countdown was seen running
  bool completed = false;      ///< the level-complete panel came up
  bool lost = false;           ///< the game-over panel came up
  bool scriptFailed = false;   ///< a script step failed (its error line is in the log)
  float countdown = 0.0f;      ///< the level's limit, seconds
  double startTime = 0.0;      ///< game time the level started
  double endTime = 0.0;        ///< game time the outcome was seen
  std::uint64_t frames = 0;    ///< frames played when the outcome was seen (or at the end)
};

class LevelWatch final : public engine::System {
 public:
  LevelWatch(int level, LevelOutcome& out, double linger) : level_(level), out_(out), linger_(linger) {}
  void endFrame(engine::World& world) override;

 private:
  int level_;
  LevelOutcome& out_;
  double linger_;  // unscaled seconds the run goes on after the outcome (the panel's own moves)
  double quitAt_ = -1.0;
  engine::Ref<engine::GameObject> seen_[3];  // the level's root, the complete and the game-over panel, as last found
};

}  // namespace game::autopilot
