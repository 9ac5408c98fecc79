#include "game/levels/auto_type2.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace game {

// The result is at least 1, so a caller's loop always advances; at must lie inside the text. For
// the bytes C3 A9 it returns 2, for C3 followed by a plain letter 1.
std::size_t utf8SequenceLength(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if ((lead & 0xE0u) == 0xC0u) length = 2;
  else if ((lead & 0xF0u) == 0xE0u) length = 3;
  else if ((lead & 0xF8u) == 0xF0u) length = 4;
  // A sequence cut short (or a stray continuation byte) goes out as far as it is well formed.
  std::size_t n = 1;
  while (n < length && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0u) == 0x80u) ++n;
  return n;
}

void AutoType2::PrintMessage(std::string Inst, float delay) {
  if (engine::Transform* panel = transform().parent()) panel->gameObject().setActive(true);
  txtStory = getComponent<engine::ui::Text>();
  if (!txtStory) {
    engine::Log::error("AutoType2: " + gameObject().path() + " has no text to type on");
    return;
  }
  txtStory->text = std::move(Inst);
  message = txtStory->text;
  txtStory->text.clear();
  // The newest message owns the line: the one before stops typing and no longer hides the panel
  // when its own hold would have ended.
  stopRoutine(typing);
  wholeSince_ = -1.0;
  typing = startRoutine(typeRoutine(message, delay));
}

engine::Routine AutoType2::typeRoutine(std::string text, float delay) {
  if (text.empty()) wholeSince_ = world().time().time;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8SequenceLength(text, at);
    if (txtStory) txtStory->text.append(text, at, length);
    at += length;
    if (at >= text.size()) wholeSince_ = world().time().time;
    if (sound) {
      if (auto* source = getComponent<engine::AudioSource>()) source->playOneShot(sound);
    }
    co_await engine::NextFrame{};
    co_await engine::WaitSeconds{letterPause};
  }
  co_await engine::WaitSeconds{delay};
  engine::Log::info("Disable");
  if (engine::Transform* panel = transform().parent()) panel->gameObject().setActive(false);
}

void AutoType2::registerType(engine::TypeRegistry& registry) {
  registry.add<AutoType2>("AutoType2")
      .field("letterPause", &AutoType2::letterPause)
      .field("sound", &AutoType2::sound);
}

}  // namespace game
