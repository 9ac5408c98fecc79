#pragma once
// The immediate-mode GUI pass: code in a behaviour's onGUI() draws labels, boxes and buttons at
// pixel rectangles (origin top-left, y down) each frame; they are drawn over every canvas.
//
//   void DebugPanel::onGUI() {
//     auto& gui = engine::ui::Gui::of(world());
//     gui.box({10, 10, 220, 90});
//     gui.label({20, 20, 200, 30}, "Level " + std::to_string(level));
//     if (gui.button({20, 55, 200, 35}, "Skip")) skip();
//   }
//
// A button returns true in the frame a pointer is released inside it after going down inside
// it. Nothing is kept between frames.

#include "engine/render/ui_draw_list.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace engine::ui {

class Gui {
 public:
  /// The world's GUI pass; without a UI system a pass that draws nothing and is never clicked.
  static Gui& of(World& world);

  int fontSize = 14;
  std::string font;
  Color contentColor;                           ///< text
  Color backgroundColor{0.15f, 0.15f, 0.15f, 0.85f};  ///< boxes and buttons
  Color pressedColor{0.35f, 0.35f, 0.35f, 0.95f};

  void label(const UiRect& r, std::string_view text, UiTextAlign align = UiTextAlign::UpperLeft);
  void box(const UiRect& r, std::string_view text = {});
  bool button(const UiRect& r, std::string_view text);
  void drawTexture(const UiRect& r, std::shared_ptr<const Texture> texture, const Color& tint = {});

  // Fed by the UI system.
  struct Click {
    Vec2 down{0.0f};
    Vec2 up{0.0f};
  };
  void beginFrame(std::vector<Click> clicks, std::vector<Vec2> held);
  const std::vector<UiDrawItem>& items() const { return items_; }
  void setDiscard(bool d) { discard_ = d; }

 private:
  static bool inside(const UiRect& r, Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h; }
  std::vector<UiDrawItem> items_;
  std::vector<Click> clicks_;
  std::vector<Vec2> held_;
  bool discard_ = false;
};

}  // namespace engine::ui
