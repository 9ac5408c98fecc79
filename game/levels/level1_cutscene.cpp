/*
 * Plays the opening of level 1 as one routine of camera flights, effects and typed lines. start
 * flies to the first station, and the arrival starts script; its steps wait for the times from
 * waitAfter and, from the second wait on, also for lineRead, before handOver passes control to
 * LevelsMechanism. Skip can cut in before that, bringing clock, camera and effects to the state of
 * a finished run. started_ and finished_ keep the script and the hand-over from happening twice.
 */
#include "game/levels/level1_cutscene.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/animation.h"
#include "game/flow/count_down_timer.h"
#include "game/levels/auto_type2.h"
#include "game/levels/levels_mechanism.h"

#include <algorithm>

namespace game {

void Level1CutScene::start() {
  startedAt_ = world().time().time;
  moveCamera(0, false, [this] {
    if (started_) return;
    started_ = true;
    script_ = startRoutine(script());
  });
}

engine::Routine Level1CutScene::script() {
  show(Heli1Missile, "Heli1Missile");
  printInst("Enemies have attack on our city", 2);
  // The next step prints no new line, so this one stays up and its reading time is checked only
  // after the second wait.
  co_await engine::WaitSeconds{waitAfter(0)};

  show(AntiAircraftMissile, "AntiAircraftMissile");
  co_await engine::WaitSeconds{waitAfter(1)};
  // The fixed wait can end while the line is still being typed, and the next PrintMessage would
  // wipe it unread.
  if (!lineRead()) co_await engine::WaitUntil{[this] { return lineRead(); }};

  printInst("Due to this there is a massive distruction held", 2);
  // The effect appears on arrival, but the wait below starts with the flight, so the two overlap.
  // Skip subtracts kMoveSeconds for this effect for the same reason.
  moveCamera(1, true, [this] { show(Heli2Missile, "Heli2Missile"); });
  co_await engine::WaitSeconds{waitAfter(2)};
  if (!lineRead()) co_await engine::WaitUntil{[this] { return lineRead(); }};

  moveCamera(2, true);
  printInst("This bridge is completely demolished", 2);
  co_await engine::WaitSeconds{waitAfter(3)};
  if (!lineRead()) co_await engine::WaitUntil{[this] { return lineRead(); }};

  moveCamera(3, true);
  printInst("This bridge also affected in war", 2);
  co_await engine::WaitSeconds{waitAfter(4)};
  if (!lineRead()) co_await engine::WaitUntil{[this] { return lineRead(); }};

  printInst("It's time to reconstruct these bridges", 2);
  co_await engine::WaitSeconds{waitAfter(5)};
  if (!lineRead()) co_await engine::WaitUntil{[this] { return lineRead(); }};

  handOver();
}

bool Level1CutScene::lineRead() const {
  if (readSeconds <= 0.0f) return true;
  const AutoType2* typer = RuntimeInst ? RuntimeInst->getComponent<AutoType2>() : nullptr;
  if (!typer) return true;
  const double since = typer->wholeSince();
  // A negative time means typing is still going on. With readSeconds 1.5 and the last letter at
  // 10.0, this turns true at 11.5; the 1e-6 absorbs rounding in the subtraction. A missing typer
  // returned true above, so the script cannot hang on it.
  return since >= 0.0 && world().time().time - since + 1e-6 >= static_cast<double>(readSeconds);
}

double Level1CutScene::waitAfter(std::size_t k) const {
  static const std::vector<float> kTimeline{2.0f, 2.0f, 5.0f, 5.0f, 4.0f, 2.0f};
  // The scene's table counts only with exactly six entries; otherwise the built-in one replaces it
  // whole. Negative entries become zero. k is not checked and must stay below 6.
  const std::vector<float>& table = waits.size() == kTimeline.size() ? waits : kTimeline;
  return std::max(0.0, static_cast<double>(table[k]));
}

void Level1CutScene::handOver() {
  if (finished_) return;
  finished_ = true;
  if (LevelsMechanism* setup = LevelsMechanism::Instance()) {
    setup->AfterCutsceneLevel1();
  } else {
    engine::Log::error("Level1CutScene: no level setup to hand over to");
  }
}

void Level1CutScene::Skip() {
  if (finished_) return;
  started_ = true;  // a first move still under way no longer starts the script
  stopRoutine(script_);
  engine::Log::info("Level1CutScene: skipped");

  double scriptLength = 0.0;
  for (std::size_t k = 0; k < 6; ++k) scriptLength += waitAfter(k);
  // The level's clock moves on by what was left of the opening, as if it had been watched.
  const double watched = world().time().time - startedAt_;
  if (auto* clock = world().findObjectOfType<CountDownTimer>()) {
    // The built-in waits add up to 20, so a skip 3 seconds in passes kMoveSeconds + 17. Waiting
    // for lines to be read can stretch the opening beyond that sum, and max then keeps the clock
    // from being moved backwards.
    clock->passSeconds(std::max(0.0, kMoveSeconds + scriptLength - watched));
  }
  if (Camera) {
    engine::Transform& camera = Camera->transform();
    // A flight still running would pull the camera away from the final station set below.
    world().tweens().cancelAll(camera);
    if (pos.size() > 3 && pos[3]) {
      camera.setLocalPosition(pos[3]->localPosition());
      camera.setLocalEulerAngles(pos[3]->localEulerAngles());
    }
  }
  // Each effect shows and plays on to where the full run leaves it: from its step to the end.
  auto showPlayed = [this](const engine::Ref<engine::GameObject>& effect, const char* field, double shownFor) {
    show(effect, field);
    if (!effect) return;
    if (auto* animation = effect->getComponent<engine::Animation>()) animation->seek(static_cast<float>(shownFor));
  };
  showPlayed(Heli1Missile, "Heli1Missile", scriptLength);
  showPlayed(AntiAircraftMissile, "AntiAircraftMissile", scriptLength - waitAfter(0));
  // With the built-in waits the three effects are sought to 20, 18 and 16 - kMoveSeconds.
  showPlayed(Heli2Missile, "Heli2Missile", scriptLength - waitAfter(0) - waitAfter(1) - kMoveSeconds);
  handOver();
}

// Starts the flight and returns without waiting. onArrived also runs, at once, when the camera or
// station is missing; otherwise the script might never start or an effect never show.
void Level1CutScene::moveCamera(std::size_t k, bool rotate, std::function<void()> onArrived) {
  if (!Camera) {
    engine::Log::error("Level1CutScene: Camera is not set");
    if (onArrived) onArrived();  // the story goes on without the flight
    return;
  }
  if (k >= pos.size() || !pos[k]) {
    engine::Log::error("Level1CutScene: no camera station " + std::to_string(k));
    if (onArrived) onArrived();
    return;
  }
  engine::Transform& camera = Camera->transform();
  const engine::Transform& station = *pos[k];
  if (rotate) engine::tweens::rotateLocal(world(), camera, station.localEulerAngles(), kMoveSeconds);
  engine::Tween move = engine::tweens::moveLocal(world(), camera, station.localPosition(), kMoveSeconds);
  // Hooked to the move because the rotation is optional; both last kMoveSeconds.
  if (onArrived) move.onComplete(std::move(onArrived));
}

void Level1CutScene::printInst(std::string Inst, int Delay) {
  AutoType2* typer = RuntimeInst ? RuntimeInst->getComponent<AutoType2>() : nullptr;
  if (!typer) {
    engine::Log::error("Level1CutScene: RuntimeInst has no AutoType2");
    return;
  }
  typer->PrintMessage(std::move(Inst), static_cast<float>(Delay));
}

// field serves only the error message; a missing effect does not stop the story.
void Level1CutScene::show(const engine::Ref<engine::GameObject>& effect, const char* field) {
  if (effect) {
    effect->setActive(true);
  } else {
    engine::Log::error(std::string("Level1CutScene: ") + field + " is not set");
  }
}

void Level1CutScene::registerType(engine::TypeRegistry& registry) {
  registry.add<Level1CutScene>("Level1CutScene")
      .field("Camera", &Level1CutScene::Camera)
      .field("Heli1Missile", &Level1CutScene::Heli1Missile)
      .field("Heli2Missile", &Level1CutScene::Heli2Missile)
      .field("AntiAircraftMissile", &Level1CutScene::AntiAircraftMissile)
      .field("pos", &Level1CutScene::pos)
      .field("VehicleCam", &Level1CutScene::VehicleCam)
      .field("RuntimeInst", &Level1CutScene::RuntimeInst)
      .field("waits", &Level1CutScene::waits)
      .field("readSeconds", &Level1CutScene::readSeconds)
      .method("Skip", &Level1CutScene::Skip);
}

}  // namespace game
