/*
 * Types a string into a text as a coroutine, one UTF-8 sequence at a time. The text reference is
 * tested again after the waits, so the routine keeps its pace and ends normally even with no text.
 */
#include "game/levels/auto_type.h"

#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "game/levels/auto_type2.h"

namespace game {

engine::Routine AutoType::typeText(engine::Ref<engine::ui::Text> text, std::string value) {
  if (text) text->text.clear();
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t length = utf8SequenceLength(value, at);
    if (text) text->text.append(value, at, length);
    at += length;
    co_await engine::NextFrame{};
    co_await engine::WaitSeconds{letterPause};
  }
}

void AutoType::registerType(engine::TypeRegistry& registry) {
  registry.add<AutoType>("AutoType")
      .field("letterPause", &AutoType::letterPause)
      .field("message", &AutoType::message);
}

}  // namespace game
