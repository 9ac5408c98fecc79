#include "engine/ui/focus_navigation.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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
  const Vec2 side{dir.y, -dir.x};
  const Rect& origin = rects[static_cast<std::size_t>(from)];
  // Edges, not centres, decide: a wide button under a column of small ones steps to the one just
  // above it, though a centre further up lies nearer its own centre's line.
  const auto span = [](const Rect& r, Vec2 axis) {
    const float a = glm::dot(r.min, axis), b = glm::dot(r.max(), axis);
    return std::pair{std::min(a, b), std::max(a, b)};
  };
  const auto [originBack, originFront] = span(origin, dir);
  const auto [originLow, originHigh] = span(origin, side);
  int best = -1;
  int bestTier = 3;
  float bestScore = std::numeric_limits<float>::max();
  for (int i = 0; i < count; ++i) {
    if (i == from) continue;
    const Rect& r = rects[static_cast<std::size_t>(i)];
    const Vec2 d = r.center() - origin.center();
    const float along = glm::dot(d, dir);
    if (along <= 0.5f) continue;  // not that way (or level with it)
    const float across = std::abs(glm::dot(d, side));
    const auto [back, front] = span(r, dir);
    const auto [low, high] = span(r, side);
    const float gap = std::max(0.0f, back - originFront);
    const float sideGap = std::max({0.0f, low - originHigh, originLow - high});
    // In line (the two overlap sideways) before within 45 degrees before the rest.
    const int tier = sideGap == 0.0f ? 0 : (across <= along ? 1 : 2);
    const float score = gap + 2.0f * sideGap + 0.5f * across;
    if (tier < bestTier || (tier == bestTier && score < bestScore)) {
      best = i;
      bestTier = tier;
      bestScore = score;
    }
  }
  return best < 0 ? from : best;
}

int FocusRepeat::update(bool pressed, bool held, double dt) {
  if (!held) {
    reset();
    return 0;
  }
  if (pressed) {
    heldFor_ = 0.0;  // the press's own frame
    return 0;
  }
  if (heldFor_ < 0.0) return 0;
  // Steps due by a time held: one at kDelay and one each kInterval after it.
  auto due = [](double t) { return t < kDelay ? 0 : static_cast<int>(std::floor((t - kDelay) / kInterval + 1e-9)) + 1; };
  const double before = heldFor_;
  heldFor_ += dt;
  return due(heldFor_) - due(before);
}

}  // namespace engine::ui
