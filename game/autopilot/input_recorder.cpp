#include "game/autopilot/input_recorder.h"

#include "engine/core/key.h"
#include "engine/core/log.h"
#include "engine/data/field_text.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_system.h"
#include "game/machines/axes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace game::autopilot {
namespace {

// Shortest forms that read back to the same number: a replay feeds exactly what was fed.
std::string seconds(double t) { return fmt::format("{}", t); }

}  // namespace

InputRecorder::~InputRecorder() {
  if (!saved_) save();
}

void InputRecorder::close(std::size_t index, double at) { entries_[index].until = at; }

void InputRecorder::beginFrame(engine::World& world) {
  // What this frame sees was fed at the end of the frame before: that is its time in the script.
  // Read before the UI handles the frame's pointers (a tapped button may close its panel).
  const double at = world.time().unscaledTime - world.time().unscaledDeltaTime;
  lastTime_ = world.time().unscaledTime;
  engine::Input& in = world.input();

  for (int k = 1; k < static_cast<int>(engine::Key::Count); ++k) {
    const auto key = static_cast<engine::Key>(k);
    if (in.keyDown(key)) {
      keysHeld_[k] = entries_.size();
      entries_.push_back({at, "key", std::string(engine::keyName(key)), 0.0f, -1.0});
    }
    if (in.keyUp(key)) {
      if (auto it = keysHeld_.find(k); it != keysHeld_.end()) {
        close(it->second, at);
        keysHeld_.erase(it);
      }
    }
  }

  auto* ui = engine::ui::UiSystem::of(world);
  for (const engine::PointerEvent& e : in.pointerEvents()) {
    if (e.phase == engine::PointerEvent::Phase::Down && ui) {
      if (engine::ui::UiControl* control = ui->controlAt(e.position)) {
        pointersHeld_[e.pointerId] = entries_.size();
        entries_.push_back({at, "press", control->gameObject().path(), 0.0f, -1.0});
      }
    } else if (e.phase == engine::PointerEvent::Phase::Up) {
      if (auto it = pointersHeld_.find(e.pointerId); it != pointersHeld_.end()) {
        close(it->second, at);
        pointersHeld_.erase(it);
      }
    }
  }

  // Axes moved by held controls come back through the control's press; the rest are recorded.
  if (!pointersHeld_.empty()) return;
  for (const std::string_view name : axes::kAll) {
    const std::string axis(name);
    const float v = in.axis(axis);
    float& last = axisValues_[axis];
    if (v == last) continue;
    last = v;
    if (auto it = axesHeld_.find(axis); it != axesHeld_.end()) {
      close(it->second, at);
      axesHeld_.erase(it);
    }
    if (v != 0.0f) {
      axesHeld_[axis] = entries_.size();
      entries_.push_back({at, "axis", axis, std::clamp(v, -1.0f, 1.0f), -1.0});
    }
  }
}

bool InputRecorder::save() {
  saved_ = true;
  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  if (!out) {
    engine::Log::error("record: cannot write " + file_.string());
    return false;
  }
  out << "# Recorded with --record; replay with --script (headless or with --dt, same --seed).\nactions:\n";
  for (const Entry& e : entries_) {
    const double until = e.until >= 0.0 ? e.until : lastTime_;
    const std::string hold = seconds(std::max(0.0, until - e.at));
    out << "  - {at: " << seconds(e.at) << ", " << e.kind << ": ";
    if (e.kind == "press") out << '"' << e.what << '"';
    else out << e.what;
    if (e.kind == "axis") out << ", value: " << fmt::format("{}", e.value);
    if (e.kind != "key" || until > e.at) out << ", for: " << hold;
    out << "}\n";
  }
  out << "  - {at: " << seconds(lastTime_) << ", quit: true}\n";
  return static_cast<bool>(out);
}

}  // namespace game::autopilot
