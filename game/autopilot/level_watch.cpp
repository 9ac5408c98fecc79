/*
 * Fills a LevelOutcome from what the world shows at the end of each frame. The start has to be
 * seen before either panel counts, and the first panel seen fixes the outcome and its time. An
 * outcome or a script failure then sets the moment to quit, so a script that fails before the
 * level starts still ends the run.
 */
#include "game/autopilot/level_watch.h"

#include "engine/data/field_text.h"
#include "engine/data/script_runner.h"
#include "game/autopilot/conditions.h"

#include <string>

namespace game::autopilot {
namespace {

/// Whether the object at `path` is shown. The one found last time (`seen`) answers while it
/// still stands at that path: a search by path walks every object, every frame.
bool shown(engine::World& world, const std::string& path, engine::Ref<engine::GameObject>& seen) {
  engine::GameObject* go = seen.get();
  if (!go || go->destroyRequested() || go->path() != path) {
    go = world.find(path, true);
    seen = go;
  }
  return go && go->activeInHierarchy();
}

}  // namespace

void LevelWatch::endFrame(engine::World& world) {
  const double now = world.time().time;
  if (!out_.completed && !out_.lost) out_.frames = world.time().frameCount;
  if (const auto* script = world.get<engine::ScriptRunner>(); script && script->failed()) out_.scriptFailed = true;

  const std::string root = "/Levels/Level" + std::to_string(level_);
  if (!out_.started && shown(world, root, seen_[0])) {
    std::string why;
    // Without a countdown that reads as a number the level does not count as started, and the next
    // frame tries again.
    if (const auto left = readField(world, root, "CountDownTimer", "InitialTimeInSeconds", why)) {
      double seconds = 0.0;
      if (engine::data::parseDouble(*left, seconds)) {
        out_.started = true;
        out_.countdown = static_cast<float>(seconds);
        out_.startTime = now;
      }
    }
  }
  if (out_.started && !out_.completed && !out_.lost) {
    out_.completed = shown(world, "/Canvas/pnLevelComplete", seen_[1]);
    // Completion wins if both panels show in the same frame.
    out_.lost = !out_.completed && shown(world, "/Canvas/pnGameOver", seen_[2]);
    if (out_.completed || out_.lost) {
      out_.endTime = now;
      out_.frames = world.time().frameCount;
    }
  }
  const bool over = out_.completed || out_.lost || out_.scriptFailed;
  // Set once, as later frames would otherwise keep pushing it back: an outcome at 100 with a
  // linger of 3 quits from 103 on.
  if (over && quitAt_ < 0.0) quitAt_ = world.time().unscaledTime + linger_;
  if (quitAt_ >= 0.0 && world.time().unscaledTime >= quitAt_) world.requestQuit();
}

}  // namespace game::autopilot
