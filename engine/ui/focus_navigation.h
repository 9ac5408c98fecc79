#pragma once
// Where the keyboard and gamepad focus goes from one button to the next, by the buttons'
// places on screen.
//
// A step in a direction goes to a button whose centre lies that way: first those in line with
// the focused one (overlapping it sideways), then those within 45 degrees, then the rest; among
// them the nearest by the gap between their edges, sideways gaps weighted twice. So Right in a
// grid keeps to the row and moves up or down a row only when nothing is left on it, and Up from
// a wide button goes to the small one just above it. Next and
// Previous (Tab, Shift+Tab) go through the buttons in reading order, top row first, left to
// right, and wrap around.

#include "engine/ui/rect_transform.h"

#include <vector>

namespace engine::ui {

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

/// The index of the rectangle (window pixels, origin bottom-left) the focus moves to from
/// `from` (-1 when nothing has the focus: then the first in reading order). Returns `from`
/// when nothing lies that way, and -1 only when there are no rectangles.
int focusTarget(const std::vector<Rect>& rects, int from, FocusMove move);

/// A held direction's steps after the first, as menus repeat them: none for `kDelay` seconds
/// from the press (the press itself steps once, elsewhere), then one every `kInterval` seconds
/// while it stays held. Only a press starts it: a key already held when the buttons came up
/// (steering when an end panel opens) does not walk the focus. Fed once a frame with the
/// frame's unscaled time, so a paused game's menus repeat too.
class FocusRepeat {
 public:
  static constexpr double kDelay = 0.4;
  static constexpr double kInterval = 0.1;
  /// The repeated steps this frame gives.
  int update(bool pressed, bool held, double dt);
  void reset() { heldFor_ = -1.0; }

 private:
  double heldFor_ = -1.0;  // seconds since the press; negative while not held
};

/// The indices of the rectangles in reading order: rows from the top (centres less than half a
/// rectangle's height apart share a row), each from the left.
std::vector<int> readingOrder(const std::vector<Rect>& rects);

}  // namespace engine::ui
