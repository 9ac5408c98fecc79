#pragma once
// The desktop controls: which keyboard keys and gamepad buttons and sticks feed which virtual
// axes and keys. The built-in table is the game's default mapping (README, "Desktop controls");
// the setting "input.bindings" changes entries of it, one per line or ';':
//
//   W: Vertical +1             a key (or pad button) held drives an axis to exactly +1 or -1
//   pad.a: key Return          a pad button acts as a key (and so clicks buttons with that shortcut)
//   pad.lefty: Vertical invert a stick or trigger feeds an axis; "digital" gives exactly -1, 0, +1
//   Q: none                    removes the built-in entry of a source
//
// A later entry for the same source replaces the earlier one.

#include "engine/core/key.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Game controller buttons and axes, in the order of SDL's game-controller mapping.
enum class PadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct InputBinding {
  enum class Source { Key, PadButton, PadAxis };
  Source source = Source::Key;
  Key key = Key::None;                 ///< Source::Key
  PadButton button = PadButton::A;     ///< Source::PadButton
  PadAxis padAxis = PadAxis::LeftX;    ///< Source::PadAxis

  std::string axis;                    ///< fed axis; empty when the binding gives a key
  float value = 1.0f;                  ///< keys and buttons: exactly +1 or -1
  Key asKey = Key::None;               ///< pad buttons acting as a key
  bool invert = false;                 ///< sticks: up (or left) reads positive
  bool digital = false;                ///< sticks: exactly -1, 0 or +1

  bool sameSource(const InputBinding& o) const;
};

class InputBindings {
 public:
  /// Applies entries (see above) on top of these bindings; on an error nothing is applied and
  /// the message names the entry.
  bool apply(std::string_view text, std::string& error);
  /// Applies the good entries and drops each bad one; returns one message per dropped entry.
  std::vector<std::string> applyEach(std::string_view text);

  const std::vector<InputBinding>& entries() const { return entries_; }
  /// Stick values below this read 0 (analog values are rescaled beyond it).
  float deadZone = 0.25f;

 private:
  std::vector<InputBinding> entries_;
};

std::string_view padButtonName(PadButton b);
std::string_view padAxisName(PadAxis a);

}  // namespace engine
