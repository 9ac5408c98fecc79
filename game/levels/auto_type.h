#pragma once
// A plain typer: types a string into a given text, one letter (code point) per frame plus
// `letterPause` seconds, with no sound, no hold and no hiding. Scenes may use it for a
// decorative line; the game's instructions go through AutoType2.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <string>

namespace engine {
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class AutoType final : public engine::Behaviour {
 public:
  float letterPause = 0.2f;
  std::string message;

  /// Clears text, then types value into it letter by letter.
  engine::Routine typeText(engine::Ref<engine::ui::Text> text, std::string value);

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
