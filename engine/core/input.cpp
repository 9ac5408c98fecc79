/*
 * Keeps the input state that game code polls during a frame. Queued key, pointer, zoom and
 * focus-step events wait in pending buffers until beginFrame makes them current, replacing the
 * previous frame's. Axis values and focus holds skip that queue and are stored per source, so one
 * device letting go leaves another's contribution intact. Vibration runs the other way: vibrate
 * fills a short list that takeVibrations empties.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

float shapeStickValue(float value, float deadZone, bool digital) {
  // The 0.99 cap keeps the divisor 1 - dz above zero.
  const float dz = std::clamp(deadZone, 0.0f, 0.99f);
  if (!(std::abs(value) >= dz)) return 0.0f;  // also NaN
  if (digital) return value < 0.0f ? -1.0f : 1.0f;
  // With a dead zone of 0.2, -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, signed back to -0.5.
  return std::clamp(std::copysign((std::abs(value) - dz) / (1.0f - dz), value), -1.0f, 1.0f);
}

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  if (it == axes_.end()) return 0.0f;
  float sum = 0.0f;
  for (const auto& [source, value] : it->second) sum += value;
  return std::clamp(sum, -1.0f, 1.0f);
}

void Input::setAxis(std::string_view name, const void* source, float value) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), std::map<const void*, float>{}).first;
  if (value == 0.0f) {
    it->second.erase(source);
  } else {
    it->second[source] = value;
  }
}

bool Input::focusHeld(FocusStep step) const {
  return std::any_of(focusHolders_.begin(), focusHolders_.end(), [step](const auto& h) { return h.second == step; });
}

void Input::holdFocus(FocusStep step, const void* source, bool held) {
  if (held) {
    focusHolders_.emplace(source, step);
  } else {
    focusHolders_.erase({source, step});
  }
}

void Input::clearAxisSource(const void* source) {
  for (auto& [name, sources] : axes_) sources.erase(source);
}

void Input::vibrate(float strength, float seconds) {
  if (!vibrationEnabled_ || !(strength > 0.0f) || !(seconds > 0.0f)) return;
  // Nothing takes them in a headless run: only the latest few wait.
  constexpr std::size_t kMaxWaiting = 8;
  if (vibrations_.size() >= kMaxWaiting) vibrations_.erase(vibrations_.begin());
  vibrations_.push_back({std::min(strength, 1.0f), std::min(seconds, 5.0f)});
  ++vibrationsAsked_;
}

std::vector<VibrationPulse> Input::takeVibrations() {
  std::vector<VibrationPulse> out;
  out.swap(vibrations_);
  return out;
}

void Input::queueKey(Key k, bool pressed) { pendingKeys_.emplace_back(k, pressed); }

void Input::beginFrame() {
  down_.reset();
  up_.reset();
  // Replayed in order against held_: a repeated press adds no second down edge, while a press and
  // release queued together set both edges and leave the key not held.
  for (auto [k, pressed] : pendingKeys_) {
    const std::size_t i = index(k);
    if (pressed && !held_.test(i)) {
      held_.set(i);
      down_.set(i);
    } else if (!pressed && held_.test(i)) {
      held_.reset(i);
      up_.set(i);
    }
  }
  pendingKeys_.clear();
  pointers_.swap(pendingPointers_);
  pendingPointers_.clear();
  zoom_ = pendingZoom_;
  pendingZoom_ = 0.0f;
  focusSteps_.swap(pendingFocusSteps_);
  pendingFocusSteps_.clear();
}

void Input::clear() {
  for (std::size_t i = 0; i < held_.size(); ++i) {
    // keyUp reports these releases until the next beginFrame resets up_.
    if (held_.test(i)) up_.set(i);
  }
  held_.reset();
  axes_.clear();
  pendingKeys_.clear();
  pendingFocusSteps_.clear();
  focusHolders_.clear();
}

}  // namespace engine
