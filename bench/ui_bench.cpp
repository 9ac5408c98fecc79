// The UI's per-frame cost: layout, pointer routing and filling the draw list for a screen of
// panels (a game screen has a few dozen widgets; 500 is a generous upper bound).
#include "engine/render/ui_draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace ui = engine::ui;

// Builds a canvas of panels, buttons and labels that the benchmarks below share as their fixture,
// each making its own. The constructor hands the world the draw list and adds the UI system before
// any widget exists, then runs one frame, so first-frame work falls outside the timed loops. After
// that the benchmarks either run whole frames, with or without moving pointers, or query the
// system directly.
struct Screen {
  explicit Screen(int widgets) {
    world.createScene("Bench");
    world.provide(list);
    system = &world.addSystem<ui::UiSystem>(world);
    engine::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<ui::Canvas>();
    // Panels of ten buttons with labels.
    engine::GameObject* panel = nullptr;
    for (int i = 0; i < widgets; ++i) {
      // The first pass always makes a panel, so the pointer is set before a button needs it. 50
      // widgets give 5 panels, 500 give 50.
      if (i % 10 == 0) {
        panel = &world.createObject("Panel" + std::to_string(i / 10), &canvas.transform());
        auto* rt = panel->addComponent<ui::RectTransform>();
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->sizeDelta = {-20.0f, -20.0f};
      }
      engine::GameObject& b = world.createObject("Button" + std::to_string(i), &panel->transform());
      auto* rt = b.addComponent<ui::RectTransform>();
      // Widget 23 anchors at x 0.3 and y 2/7. The pattern repeats every 70 widgets, so with 500
      // each anchor point is shared by seven or eight buttons in different panels.
      rt->anchorMin = rt->anchorMax = {static_cast<float>(i % 10) / 10.0f, static_cast<float>(i % 7) / 7.0f};
      rt->sizeDelta = {100.0f, 50.0f};
      b.addComponent<ui::Image>();
      if (i % 2 == 0) {
        b.addComponent<ui::Button>();
      } else {
        b.addComponent<ui::HoldButton>()->axisName = "Vertical";
      }
      engine::GameObject& label = world.createObject("Text", &b.transform());
      label.addComponent<ui::Text>()->text = "Button";
    }
    world.frame(1.0 / 60.0);
  }
  engine::World world;
  engine::UiDrawList list;
  ui::UiSystem* system = nullptr;
};

void BM_UiFrame(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.world.frame(1.0 / 60.0);
  // Read after the loop, so it counts what the last frame left in the list.
  state.counters["items"] = static_cast<double>(s.list.size());
}
BENCHMARK(BM_UiFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_UiFrameWithFourFingersMoving(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  // Four pointers go down at x 100, 200, 300 and 400, and the frame below takes them in before
  // timing starts. No Up is ever queued, so the loop measures held fingers.
  for (std::int64_t id = 1; id <= 4; ++id) {
    s.world.input().queuePointer({engine::PointerEvent::Phase::Down, id, {100.0f * static_cast<float>(id), 100.0f}});
  }
  s.world.frame(1.0 / 60.0);
  float x = 0.0f;
  for (auto _ : state) {
    // x climbs by 1 to 51 and then returns to 0, so every frame brings each finger a changed
    // position.
    x = x > 50.0f ? 0.0f : x + 1.0f;
    for (std::int64_t id = 1; id <= 4; ++id) {
      s.world.input().queuePointer({engine::PointerEvent::Phase::Move, id, {100.0f * static_cast<float>(id) + x, 100.0f}});
    }
    s.world.frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_UiFrameWithFourFingersMoving)->Arg(500)->Unit(benchmark::kMicrosecond);

// No frame runs in the loop, so each query meets the layout left by the constructor's frame.
void BM_UiHitTest(benchmark::State& state) {
  Screen s(500);
  float x = 0.0f;
  for (auto _ : state) {
    // Sweeps along one row in steps of 7, up to 1274 and then back to 0, so the cost is averaged
    // over many positions rather than one.
    x = x > 1270.0f ? 0.0f : x + 7.0f;
    benchmark::DoNotOptimize(s.system->raycast({x, 360.0f}));
  }
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
