#include "engine/ui/focus_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

std::vector<int> readingOrder(const std::vector<Rect>& rects) {
  std::vector<int> order(rects.size());
  for (std::size_t i = 0; i < rects.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&rects](int a, int b) {
    const Rect& ra = rects[static_cast<std::size_t>(a)];
    const Rect& rb = rects[static_cast<std::size_t>(b)];
    const float rowSlack = 0.5f * std::min(ra.size.y, rb.size.y);
    const float dy = ra.center().y - rb.center().y;
    if (std::abs(dy) > rowSlack) return dy > 0.0f;  // y grows upwards: higher comes first
    return ra.center().x < rb.center().x;
  });
  return order;
}

namespace {

Vec2 directionOf(FocusMove move) {
  switch (move) {
    case FocusMove::Up: return {0.0f, 1.0f};
    case FocusMove::Down: return {0.0f, -1.0f};
    case FocusMove::Left: return {-1.0f, 0.0f};
    case FocusMove::Right: return {1.0f, 0.0f};
    default: return {0.0f, 0.0f};
  }
}

}  // namespace

int focusTarget(const std::vector<Rect>& rects, int from, FocusMove move) {
  if (rects.empty()) return -1;
  const int count = static_cast<int>(rects.size());
  if (from < 0 || from >= count) return readingOrder(rects).front();

  if (move == FocusMove::Next || move == FocusMove::Previous) {
    const std::vector<int> order = readingOrder(rects);
    const auto at = static_cast<int>(std::find(order.begin(), order.end(), from) - order.begin());
    const int step = move == FocusMove::Next ? 1 : count - 1;
    return order[static_cast<std::size_t>((at + step) % count)];
  }

  const Vec2 dir = directionOf(move);
  const Vec2 origin = rects[static_cast<std::size_t>(from)].center();
  int best = -1;
  bool bestInCone = false;
  float bestScore = std::numeric_limits<float>::max();
  for (int i = 0; i < count; ++i) {
    if (i == from) continue;
    const Vec2 d = rects[static_cast<std::size_t>(i)].center() - origin;
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 0.5f) continue;  // not that way (or level with it)
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    const bool inCone = across <= along;
    const float score = along + 2.0f * across;
    if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
      best = i;
      bestInCone = inCone;
      bestScore = score;
    }
  }
  return best < 0 ? from : best;
}

}  // namespace engine::ui
