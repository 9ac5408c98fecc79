#pragma once
// Virtual input: named axes and keyboard keys.
//
// Devices, on-screen controls and scripts feed it; game code reads it. Key, pointer and zoom
// events are queued and applied at the start of the next frame, so a scripted press and a
// player's press behave the same. Axis writes are immediate: an axis is the sum of its sources'
// current values clamped to [-1, 1], read at once by any code after the write (on-screen controls
// and devices write theirs before the frame's Updates); a source keeps its value until it writes
// another or is cleared, and an axis nothing feeds reads 0.
//
// It also carries the one output that goes back to the player's hands: vibration pulses that
// game code asks for and the devices play at the end of the frame (a gamepad's rumble, or a
// phone's vibrator where there is no gamepad). Switched off, asking does nothing.

#include "engine/core/math.h"
#include "engine/core/key.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A pointer (mouse button or finger) going down, moving or going up, in window pixels with
/// the origin at the bottom left.
struct PointerEvent {
  enum class Phase { Down, Move, Up };
  Phase phase = Phase::Down;
  std::int64_t pointerId = 0;  ///< mouse: 0; fingers: their touch id + 1
  Vec2 position{0.0f};
};

/// Scroll or pinch: positive zooms in.
struct ZoomEvent {
  float amount = 0.0f;
};

/// A vibration pulse: strength in [0, 1], length in seconds.
struct VibrationPulse {
  float strength = 0.0f;
  float seconds = 0.0f;
};

/// A step of the UI focus asked for by a device other than the keyboard (a gamepad's d-pad or
/// left stick); the keyboard's arrows and Tab are read as keys.
enum class FocusStep { Up, Down, Left, Right };

/// A stick value after its dead zone: 0 inside it, rescaled to [-1, 1] outside it, or exactly
/// -1 / +1 when digital (what the joint machines need). Used by on-screen sticks and gamepads.
float shapeStickValue(float value, float deadZone, bool digital);

class Input {
 public:
  // Reading.
  float axis(std::string_view name) const;
  bool key(Key k) const { return held_.test(index(k)); }
  bool keyDown(Key k) const { return down_.test(index(k)); }
  bool keyUp(Key k) const { return up_.test(index(k)); }
  /// Pointer events of this frame, in arrival order (consumed by the UI and camera rigs).
  const std::vector<PointerEvent>& pointerEvents() const { return pointers_; }
  float zoomThisFrame() const { return zoom_; }
  /// Focus steps of this frame, in arrival order (consumed by the UI).
  const std::vector<FocusStep>& focusSteps() const { return focusSteps_; }
  /// Whether a device holds a focus direction (the d-pad button down, the stick out): the UI
  /// repeats the step while it stays held.
  bool focusHeld(FocusStep step) const;

  // Feeding. A source is any stable id (a control, a device, a script line).
  /// Takes effect at once (see the top of this file); 0 removes the source.
  void setAxis(std::string_view name, const void* source, float value);
  void clearAxisSource(const void* source);
  void queueKey(Key k, bool pressed);
  void queuePointer(const PointerEvent& e) { pendingPointers_.push_back(e); }
  void queueZoom(float amount) { pendingZoom_ += amount; }
  void queueFocusStep(FocusStep step) { pendingFocusSteps_.push_back(step); }
  /// Takes effect at once, like an axis; a direction is held while any source holds it.
  void holdFocus(FocusStep step, const void* source, bool held);

  // Vibration.
  void setVibrationEnabled(bool on) { vibrationEnabled_ = on; }
  bool vibrationEnabled() const { return vibrationEnabled_; }
  /// Asks the devices for a pulse (kept until they take it; nothing when switched off).
  void vibrate(float strength, float seconds);
  /// The pulses asked for since the last take, oldest first (the devices' end of the frame).
  std::vector<VibrationPulse> takeVibrations();
  /// How many pulses have been asked for since the start (tests, logs).
  std::uint64_t vibrationsAsked() const { return vibrationsAsked_; }

  /// Applies queued events: called by the world at the start of every frame.
  void beginFrame();
  /// Releases every key and axis (focus lost, scene reset).
  void clear();

 private:
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
  using Bits = std::bitset<static_cast<std::size_t>(Key::Count)>;
  Bits held_, down_, up_;
  std::vector<std::pair<Key, bool>> pendingKeys_;
  std::map<std::string, std::map<const void*, float>, std::less<>> axes_;
  std::vector<PointerEvent> pointers_, pendingPointers_;
  float zoom_ = 0.0f, pendingZoom_ = 0.0f;
  std::vector<FocusStep> focusSteps_, pendingFocusSteps_;
  std::set<std::pair<const void*, FocusStep>> focusHolders_;
  bool vibrationEnabled_ = true;
  std::vector<VibrationPulse> vibrations_;
  std::uint64_t vibrationsAsked_ = 0;
};

}  // namespace engine
