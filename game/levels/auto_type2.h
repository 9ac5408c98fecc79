#pragma once
// The instruction line: types a message letter by letter (with a per-letter sound when one is
// set), holds the finished line, then hides its panel, which is the text object's parent.
// Every on-screen instruction of the game goes through PrintMessage: the level setup, the
// level 1 cutscene and the mission checkpoints.
//
// A letter is one Unicode code point of the UTF-8 message, so an accented letter is never cut
// in half. Each letter takes one frame plus `letterPause` seconds of game time, so typing and
// holding stand still while the game is paused.
//
// A message started while an earlier one is still typing or holding replaces it: the line
// starts over with the new message, and only the new message's hold hides the panel (so a
// story line held a little too long never hides the instruction that follows it). This is a
// deliberate choice, kept on purpose: letting the earlier routine run on would type the rest of
// its letters into the new line (two messages mixed letter by letter) and hide the panel at
// the earlier message's time, in the middle of the new one.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {
class AudioClip;
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class AutoType2 final : public engine::Behaviour {
 public:
  /// Seconds between letters.
  float letterPause = 0.2f;
  /// Played once per letter when set.
  engine::AssetRef<engine::AudioClip> sound;

  /// Shows the panel, types Inst and hides the panel `delay` seconds after the last letter.
  void PrintMessage(std::string Inst, float delay);

  /// Game time at which the message on the line had its last letter typed; negative while it
  /// is still being typed, or before any message.
  double wholeSince() const { return wholeSince_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Routine typeRoutine(std::string text, float delay);

  std::string message;
  engine::Ref<engine::ui::Text> txtStory;
  engine::RoutineHandle typing;  ///< the routine of the message on the line now
  double wholeSince_ = -1.0;
};

/// The byte length of the UTF-8 sequence that starts at text[at] (1 for a stray byte), never
/// past the end of the text.
std::size_t utf8SequenceLength(const std::string& text, std::size_t at);

}  // namespace game
