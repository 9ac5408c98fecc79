/*
 * Records immediate-mode labels, boxes, buttons and textures as draw items in the order they are
 * called. A frame starts with beginFrame, which drops the previous items and stores the clicks and
 * held pointers that button tests against its rectangle. A pass in discard mode records nothing
 * and reports no click.
 */
#include "engine/ui/gui.h"

#include "engine/ui/ui_system.h"

namespace engine::ui {

Gui& Gui::of(World& world) {
  if (auto* ui = UiSystem::of(world)) return ui->gui();
  // No UI system (tools, bare tests): a pass that draws nowhere.
  static thread_local Gui none;
  none.discard_ = true;
  none.items_.clear();
  return none;
}

void Gui::beginFrame(std::vector<Click> clicks, std::vector<Vec2> held) {
  items_.clear();
  clicks_ = std::move(clicks);
  held_ = std::move(held);
}

void Gui::label(const UiRect& r, std::string_view text, UiTextAlign align) {
  if (discard_ || text.empty()) return;
  UiText t;
  t.text = std::string(text);
  t.font = font;
  t.size = fontSize;
  t.color = contentColor;
  t.rect = r;
  t.align = align;
  items_.emplace_back(std::move(t));
}

void Gui::box(const UiRect& r, std::string_view text) {
  if (discard_) return;
  UiQuad q;
  q.rect = r;
  q.color = backgroundColor;
  items_.emplace_back(std::move(q));
  label(r, text, UiTextAlign::UpperCenter);
}

bool Gui::button(const UiRect& r, std::string_view text) {
  if (discard_) return false;
  bool down = false;
  for (Vec2 p : held_) down = down || inside(r, p);
  UiQuad q;
  q.rect = r;
  q.color = down ? pressedColor : backgroundColor;
  items_.emplace_back(std::move(q));
  label(r, text, UiTextAlign::MiddleCenter);
  // Both ends of the press must lie inside: with x 20 and width 200, going down at 30 and up at
  // 220 does not count, because the right edge is exclusive.
  for (const Click& c : clicks_) {
    if (inside(r, c.down) && inside(r, c.up)) return true;
  }
  return false;
}

void Gui::drawTexture(const UiRect& r, std::shared_ptr<const Texture> texture, const Color& tint) {
  if (discard_ || !texture) return;
  UiQuad q;
  q.rect = r;
  q.color = tint;
  q.texture = std::move(texture);
  items_.emplace_back(std::move(q));
}

}  // namespace engine::ui
