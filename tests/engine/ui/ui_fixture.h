#pragma once
// A headless world with the UI system and a draw list, and builders for canvases and widgets.
// Canvases are authored for the test screen (1280x720), so one canvas unit is one pixel
// unless a test changes the screen.

#include "engine/core/type_registry.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ui_test {

using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

/// Records calls bound to buttons.
class Recorder : public engine::Behaviour {
 public:
  void hit() { calls.push_back("hit"); }
  void level(int n) { calls.push_back("level " + std::to_string(n)); }
  void speed(float f) { calls.push_back("speed " + std::to_string(f)); }
  void say(std::string s) { calls.push_back("say " + s); }
  std::vector<std::string> calls;
};

inline void registerTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::registerUiTypes(engine::registry());
  engine::registry()
      .add<Recorder>("Recorder")
      .method("hit", &Recorder::hit)
      .method("level", &Recorder::level)
      .method("speed", &Recorder::speed)
      .method("say", &Recorder::say);
}

class UiFixture : public ::testing::Test {
 public:
  UiFixture() {
    registerTestTypes();
    w.world.provide(list);
    ui_ = &w.world.addSystem<ui::UiSystem>(w.world);
  }

  ui::UiSystem& ui() { return *ui_; }
  engine::World& world() { return w.world; }

  GameObject& canvas(const std::string& name, int sortingOrder = 0) {
    GameObject& go = w.world.createObject(name);
    auto* c = go.addComponent<ui::Canvas>();
    c->sortingOrder = sortingOrder;
    c->referenceResolution = {1280.0f, 720.0f};
    return go;
  }

  /// A child with a RectTransform: anchors, position of the pivot from the anchor point, size.
  GameObject& rect(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                   Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& go = w.world.createObject(name, &parent.transform());
    auto* rt = go.addComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return go;
  }

  /// An image of the given size centred at a point of a full-screen canvas (pixels from the
  /// bottom left).
  GameObject& imageAt(GameObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
    GameObject& go = rect(parent, name, {0.0f, 0.0f}, {0.0f, 0.0f}, centre, size);
    go.addComponent<ui::Image>();
    return go;
  }

  ui::Button& buttonAt(GameObject& parent, const std::string& name, Vec2 centre, Vec2 size = {100.0f, 50.0f}) {
    GameObject& go = imageAt(parent, name, centre, size);
    return *go.addComponent<ui::Button>();
  }

  void down(std::int64_t id, Vec2 p) { w.world.input().queuePointer({engine::PointerEvent::Phase::Down, id, p}); }
  void move(std::int64_t id, Vec2 p) { w.world.input().queuePointer({engine::PointerEvent::Phase::Move, id, p}); }
  void up(std::int64_t id, Vec2 p) { w.world.input().queuePointer({engine::PointerEvent::Phase::Up, id, p}); }
  /// A finger down and up at p, then one frame.
  void tap(Vec2 p, std::int64_t id = 1) {
    down(id, p);
    up(id, p);
    w.step();
  }

  testing_support::TestWorld w;
  engine::UiDrawList list;

 private:
  ui::UiSystem* ui_ = nullptr;
};

/// Counts the clicks of a button.
inline std::shared_ptr<int> countClicks(ui::Button& b) {
  auto n = std::make_shared<int>(0);
  b.addListener([n] { ++*n; });
  return n;
}

}  // namespace ui_test
