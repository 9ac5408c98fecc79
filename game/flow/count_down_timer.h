#pragma once
// A level's time limit. The timer display shows the time left as minutes and seconds
// ("2:05", "0:07") and ticks once a second of game time, so it stands still while the game is
// paused. It stops for good, keeping the last time shown, once the level is completed; when
// the time is found used up it shows "00:00" and ends the game. A limit of N whole seconds
// therefore loses the level N + 1 seconds after the timer starts.
//
// As the level's clock it also tells the end panels the limit it started with and the game
// time used since it started counting (to the frame, not only whole ticks), both without the
// `untimedOpening` (a cutscene the countdown runs through before play begins).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/flow/level_report.h"

#include <string>

namespace engine {
class GameObject;
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class CountDownTimer final : public engine::Behaviour, public LevelClock {
 public:
  /// The level's limit in seconds; also the time left, counted down in place.
  float InitialTimeInSeconds = 0.0f;
  /// The timer display; its first child carries the text.
  engine::Ref<engine::GameObject> Timer;
  /// Seconds at the start that are not the player's (an opening cutscene), left out of the
  /// limit and the time used that the end panels give.
  float untimedOpening = 0.0f;

  void start() override;

  /// The once-a-second step, called by name.
  void TimeCalculate();
  /// One second off, and the text redrawn.
  void CountDown();
  /// Counts `seconds` as gone by at once (the rest of a skipped opening): the time shown and
  /// the time used move on together, so the player's own time is what it would have been.
  void passSeconds(double seconds);

  /// "m:ss" of a time in seconds, truncated toward zero: 125 -> "2:05", 600 -> "10:00".
  static std::string format(float seconds);

  double limitSeconds() const override { return limit_; }
  double usedSeconds() const override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  void setText(const std::string& text);

  engine::Ref<engine::ui::Text> TimerText;
  double limit_ = 0.0;
  double countingSince_ = -1.0;  ///< game time the count began; negative before
  double stoppedAt_ = -1.0;      ///< game time it stopped; negative while counting
  double passed_ = 0.0;          ///< seconds counted as gone by at once (passSeconds)
};

}  // namespace game
