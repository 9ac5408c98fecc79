/*
 * Runs a level's countdown on a repeating one-second call and keeps a separate, finer account of
 * the game time used. The time left is counted down in place in InitialTimeInSeconds, while the
 * time used comes from the start and stop times plus any seconds skipped. Completion or running
 * out ends the repeating call and fixes the stop time; running out also reports the loss to
 * GameManager.
 */
#include "game/flow/count_down_timer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"

#include <algorithm>

namespace game {

void CountDownTimer::start() {
  if (Timer) {
    Timer->setActive(true);
    if (engine::Transform* first = Timer->transform().child(0)) {
      TimerText = first->gameObject().getComponent<engine::ui::Text>();
    }
  }
  if (!TimerText) engine::Log::error("CountDownTimer: the timer display has no text to show the time on");
  // The level's own limit from the first frame: the briefing holds the game before the first tick.
  setText(format(InitialTimeInSeconds));
  // Taken now, because the ticks overwrite InitialTimeInSeconds.
  limit_ = std::max(0.0, static_cast<double>(InitialTimeInSeconds) - untimedOpening);
  countingSince_ = world().time().time;
  invokeRepeating("TimeCalculate", 1.0, 1.0);
}

void CountDownTimer::TimeCalculate() {
  GameManager* manager = GameManager::Instance();
  // Looked at before the time left, so a level completed in its last second is not lost by the
  // tick that finds zero.
  if (manager && manager->isCompleted) {
    cancelInvoke("TimeCalculate");
    stoppedAt_ = world().time().time;
    return;
  }
  // Tested before counting down: a limit of 2 shows 0:01 and 0:00 on the first two ticks and loses
  // on the third.
  if (InitialTimeInSeconds <= 0.0f) {
    setText("00:00");
    cancelInvoke("TimeCalculate");
    stoppedAt_ = world().time().time;
    if (manager) {
      manager->LoseLevel(LossKind::TimeUp);
    } else {
      engine::Log::error("CountDownTimer: time is up but the scene has no GameManager");
    }
    return;
  }
  CountDown();
}

void CountDownTimer::CountDown() {
  InitialTimeInSeconds = InitialTimeInSeconds - 1.0f;
  setText(format(InitialTimeInSeconds));
}

void CountDownTimer::passSeconds(double seconds) {
  // Ignored before the count begins and after it has stopped.
  if (seconds <= 0.0 || countingSince_ < 0.0 || stoppedAt_ >= 0.0) return;
  // Reaching zero here does not lose the level; the next tick does.
  InitialTimeInSeconds = static_cast<float>(std::max(0.0, static_cast<double>(InitialTimeInSeconds) - seconds));
  passed_ += seconds;
  setText(format(InitialTimeInSeconds));
}

double CountDownTimer::usedSeconds() const {
  if (countingSince_ < 0.0) return 0.0;
  const double end = stoppedAt_ >= 0.0 ? stoppedAt_ : world().time().time;
  // Started at 10, now 25, with 4 seconds passed at once and an opening of 6: 13 used. During the
  // opening the sum is negative and reads as 0.
  return std::max(0.0, end - countingSince_ + passed_ - untimedOpening);
}

std::string CountDownTimer::format(float seconds) {
  const int n = static_cast<int>(seconds);  // toward zero: -0.5 reads as 0
  const int minutes = n / 60;
  const std::string secs = std::to_string(n % 60);
  return std::to_string(minutes) + ":" + (secs.size() < 2 ? "0" : "") + secs;
}

void CountDownTimer::setText(const std::string& text) {
  if (TimerText) TimerText->text = text;
}

void CountDownTimer::registerType(engine::TypeRegistry& registry) {
  registry.add<CountDownTimer>("CountDownTimer")
      .field("InitialTimeInSeconds", &CountDownTimer::InitialTimeInSeconds)
      .field("Timer", &CountDownTimer::Timer)
      .field("untimedOpening", &CountDownTimer::untimedOpening)
      .method("TimeCalculate", &CountDownTimer::TimeCalculate)
      .method("CountDown", &CountDownTimer::CountDown);
}

}  // namespace game
