#pragma once
// `rebuild-city autoplay [--level N] [--scripts DIR] [--human]`: plays each level headless from
// the level list with its script (DIR/level_N.yaml), each on a fresh store of its own with the
// level unlocked, and prints one row per level: result, game time used, the countdown, the margin
// (countdown left at the end), frames, wall time. Exit 0 only when every level played is completed.
//
// With --human the scripts play through the human model (game/autopilot/human_model.h), seeded
// by --seed: a level is passed only with at least a quarter of its countdown left ("slow"
// otherwise), for a level a person finishes only just is one most people do not.

#include "app/game_app.h"

#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct AutoplayRequest {
  std::optional<int> level;               ///< only this level; all ten when empty
  std::filesystem::path scripts;          ///< folder of level_N.yaml
  double maxSeconds = 600.0;              ///< a run that has not ended by then is unfinished
  bool human = false;                     ///< play through the human model
};

/// The level scripts of the source tree the program was built from.
std::string defaultLevelScripts();

int runAutoplay(const RunOptions& base, const AutoplayRequest& request);

}  // namespace app
