#pragma once
// The list of screen-space UI items the renderer draws over the 3D scene each frame.
//
// Contract between the UI toolkit and the renderer:
//   - The render system provides one UiDrawList to the world when it is added
//     (world.get<engine::UiDrawList>()). Headless runs without a renderer may provide their own,
//     or the UI skips filling when there is none.
//   - The UI clears and refills it each frame after OnGUI (in its System::afterGui), in draw
//     order: the first item is drawn first (furthest back).
//   - The renderer draws it in System::endFrame, after the 3D scene, then presents. So the
//     order in which the UI and render systems were added does not matter.
//   - Coordinates are window pixels, origin at the top-left, y growing down. screenSize is set
//     by the renderer (drawable size in pixels) before the frame; the UI scales its canvases to it.
//   - Items hold their textures by shared_ptr, so a texture dropped by its image stays alive
//     until the list is cleared.

#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// A rectangle in window pixels, origin top-left, y down.
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

/// How a partly filled image is cut: Horizontal from the left (origin 0) or right (origin 1),
/// Vertical from the bottom (origin 0) or top (origin 1), Radial360 clockwise (or not) from
/// the top (origin 0), right (1), bottom (2) or left (3).
enum class UiFillMethod { None, Horizontal, Vertical, Radial360 };

struct UiQuad {
  UiRect rect;
  Color color;                               ///< multiplies the texture (or is the colour)
  std::shared_ptr<const Texture> texture;    ///< none: a flat colour
  /// u0, v0, u1, v1 of the texture, v0 at the top of the image; a sprite's uvRect().
  Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
  /// 9-slice: borders in texture pixels (left, top, right, bottom), drawn unscaled at
  /// borderScale pixels per texture pixel; the centre and edges stretch. All zero: plain quad.
  Vec4 border{0.0f};
  float borderScale = 1.0f;
  UiFillMethod fill = UiFillMethod::None;
  float fillAmount = 1.0f;                   ///< 0..1
  int fillOrigin = 0;
  bool fillClockwise = true;
  float rotation = 0.0f;                     ///< degrees, clockwise on screen, about pivot
  Vec2 pivot{0.5f, 0.5f};                    ///< in rect units, (0,0) top-left
  std::optional<UiRect> clip;                ///< scissor rectangle (masks, scroll views)
};

enum class UiTextAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct UiText {
  std::string text;                          ///< UTF-8; '\n' breaks lines
  /// A TTF file; empty means the default font (DejaVu Sans). Relative paths are under assets/.
  std::string font;
  int size = 14;                             ///< pixel height of the font
  bool bold = false;
  Color color;
  UiRect rect;                               ///< the box the text is aligned in
  UiTextAlign align = UiTextAlign::UpperLeft;
  bool wrap = true;                          ///< wrap words at rect.w; else one line per '\n'
  float lineSpacing = 1.0f;                  ///< scales the height the text is aligned by (lines keep the font's own spacing)
  float rotation = 0.0f;
  std::optional<UiRect> clip;
};

using UiDrawItem = std::variant<UiQuad, UiText>;

class UiDrawList {
 public:
  void clear() { items_.clear(); }
  void add(UiQuad q) { items_.emplace_back(std::move(q)); }
  void add(UiText t) { items_.emplace_back(std::move(t)); }
  const std::vector<UiDrawItem>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }

  /// Drawable size in pixels; set by the renderer. Headless without one: the window settings.
  Vec2 screenSize{1280.0f, 720.0f};

  /// Measures text as the renderer will draw it: width and height in pixels of the text laid
  /// out in rect.w (when wrapping). Set by the renderer; until then an estimate (0.6 em per
  /// character, one line height per line) so layout code works headless.
  std::function<Vec2(const UiText&)> measureText;
  Vec2 measure(const UiText& t) const {
    if (measureText) return measureText(t);
    float lines = 1.0f;
    float longest = 0.0f;
    float current = 0.0f;
    for (unsigned char ch : t.text) {
      if (ch == '\n') {
        lines += 1.0f;
        current = 0.0f;
        continue;
      }
      if ((ch & 0xC0u) == 0x80u) continue;  // UTF-8 continuation byte
      current += 0.6f * static_cast<float>(t.size);
      if (current > longest) longest = current;
    }
    return {longest, lines * static_cast<float>(t.size) * 1.2f * t.lineSpacing};
  }

 private:
  std::vector<UiDrawItem> items_;
};

}  // namespace engine
