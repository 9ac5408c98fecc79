#pragma once
// A text: a UTF-8 string in a TrueType font, aligned in its rectangle. The size is in canvas
// units, so text scales with the canvas and is rasterised at the pixel size it is shown at.
// Texts do not catch pointers unless asked, so a label on a switched-off button does not
// make the button pressable.

#include "engine/core/type_registry.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/graphic.h"

#include <string>

namespace engine::ui {

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  /// A TTF file under assets/ (or absolute); empty means the default font.
  std::string font;
  std::int32_t fontSize = 14;
  bool bold = false;
  UiTextAlign alignment = UiTextAlign::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;

  /// Registers the type with its fields.
  static void registerType(TypeRegistry& r) {
    auto b = r.add<Text>("Text");
    Graphic::registerFields(b);
    b.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("bold", &Text::bold)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing);
  }
};

}  // namespace engine::ui
