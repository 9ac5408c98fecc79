// The rope is a chain of particles moved by Verlet integration and pulled back to their rest
// distances by a few Gauss-Seidel passes (position-based dynamics). The first particle is
// pinned to the anchor; the last one carries the hook and is four times heavier than a rope
// particle, so the rope hangs taut under it. We chose particles over a chain of Bullet bodies
// and joints because length changes then cost nothing: the chain is simply laid again over
// its own shape with the new length (see resize), instead of creating and re-linking bodies.

#include "engine/physics/rope.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Rope::registerType(TypeRegistry& registry) {
  registry.add<Rope>("Rope")
      .field("anchor", &Rope::anchor)
      .field("hook", &Rope::hook)
      .field("length", &Rope::restLength_)
      .field("segmentLength", &Rope::segmentLength)
      .field("iterations", &Rope::iterations)
      .field("damping", &Rope::damping);
}

void RopeCursor::registerType(TypeRegistry& registry) {
  registry.add<RopeCursor>("RopeCursor").field("rope", &RopeCursor::rope);
}

namespace {
constexpr float kHookInverseMass = 0.25f;
}

Vec3 Rope::anchorPosition() const {
  const Transform* a = anchor.get();
  return a ? a->position() : transform().position();
}

void Rope::onEnable() {
  auto* p = world().get<PhysicsSystem>();
  if (!p) return;  // a world without physics (tools, some tests) simply has none
  restLength_ = std::max(restLength_, kMinLength);
  segmentLength = std::max(segmentLength, 0.01f);
  layOut();
  p->impl().addRope(*this);
}

void Rope::onDisable() {
  if (!registered_) return;
  if (auto* p = world().get<PhysicsSystem>()) p->impl().removeRope(*this);
}

int Rope::splitRestLength() {
  // Whole segments below, and what is left over at the anchor end.
  const int segments = std::max(1, static_cast<int>(std::ceil(restLength_ / segmentLength - 1.0e-4f)));
  firstSegment_ = restLength_ - static_cast<float>(segments - 1) * segmentLength;
  return segments;
}

void Rope::layOut() {
  // Straight down from the anchor at rest spacing.
  const int segments = splitRestLength();
  positions_.assign(static_cast<std::size_t>(segments) + 1, anchorPosition());
  float y = 0.0f;
  for (int i = 1; i <= segments; ++i) {
    y += i == 1 ? firstSegment_ : segmentLength;
    positions_[static_cast<std::size_t>(i)] -= kUp * y;
  }
  previous_ = positions_;
  if (Transform* h = hook.get()) h->setPosition(positions_.back());
}

void Rope::setRestLength(float length) {
  restLength_ = std::max(length, kMinLength);
  if (positions_.empty()) return;  // laid out when enabled
  resize();
}

void Rope::resize() {
  // The chain is rebuilt for the new length over the old one's shape, measured in rest length
  // from the anchor: the particle at rest distance r sits where the old rope's point at rest
  // distance r was (straight down beyond the old end) and keeps that point's speed. Reeling in
  // thus draws the rope up along its own path and paying out lowers the end, both by exactly
  // the change; nothing is flung and no slack bunches up at the anchor.
  const std::size_t n = positions_.size();
  std::vector<float> arc(n, 0.0f);
  for (std::size_t i = 1; i < n; ++i) arc[i] = arc[i - 1] + (i == 1 ? firstSegment_ : segmentLength);
  const std::vector<Vec3> path = positions_;
  const std::vector<Vec3> before = previous_;
  // Position and last-step displacement of the old rope at rest distance a.
  auto sample = [&](float a, Vec3& pos, Vec3& moved) {
    if (a <= 0.0f) {
      pos = path[0];
      moved = Vec3(0.0f);
      return;
    }
    for (std::size_t i = 1; i < n; ++i) {
      if (a <= arc[i]) {
        const float seg = arc[i] - arc[i - 1];
        const float t = seg > 1.0e-7f ? (a - arc[i - 1]) / seg : 0.0f;
        pos = path[i - 1] + (path[i] - path[i - 1]) * t;
        moved = (path[i - 1] - before[i - 1]) * (1.0f - t) + (path[i] - before[i]) * t;
        return;
      }
    }
    pos = path.back() - kUp * (a - arc.back());
    moved = path.back() - before.back();
  };
  const int segments = splitRestLength();
  positions_.assign(static_cast<std::size_t>(segments) + 1, path[0]);
  previous_.assign(positions_.size(), path[0]);
  float r = 0.0f;
  for (std::size_t j = 1; j < positions_.size(); ++j) {
    r += j == 1 ? firstSegment_ : segmentLength;
    Vec3 pos(0.0f), moved(0.0f);
    sample(r, pos, moved);
    positions_[j] = pos;
    previous_[j] = pos - moved;
  }
}

float Rope::currentLength() const {
  float len = 0.0f;
  for (std::size_t i = 1; i < positions_.size(); ++i) len += glm::length(positions_[i] - positions_[i - 1]);
  return len;
}

void Rope::simulate(float dt, const Vec3& gravity) {
  if (positions_.size() < 2) return;
  const std::size_t n = positions_.size();
  const float keep = 1.0f - std::clamp(damping, 0.0f, 1.0f);
  for (std::size_t i = 1; i < n; ++i) {
    const Vec3 v = (positions_[i] - previous_[i]) * keep;
    previous_[i] = positions_[i];
    positions_[i] += v + gravity * (dt * dt);
  }
  positions_[0] = previous_[0] = anchorPosition();
  const int passes = std::max(iterations, 1);
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const float rest = i == 0 ? firstSegment_ : segmentLength;
      const float w0 = i == 0 ? 0.0f : 1.0f;
      const float w1 = i + 1 == n - 1 ? kHookInverseMass : 1.0f;
      const Vec3 d = positions_[i + 1] - positions_[i];
      const float len = glm::length(d);
      if (len < 1.0e-7f) continue;
      const Vec3 corr = d * ((len - rest) / (len * (w0 + w1)));
      positions_[i] += corr * w0;
      positions_[i + 1] -= corr * w1;
    }
  }
  if (Transform* h = hook.get()) h->setPosition(positions_.back());
}

Rope* RopeCursor::target() const {
  if (Rope* r = rope.get()) return r;
  return gameObject().getComponentInParent<Rope>();
}

float RopeCursor::restLength() const {
  const Rope* r = target();
  return r ? r->restLength() : 0.0f;
}

void RopeCursor::changeLength(float newLength) {
  if (Rope* r = target()) {
    r->setRestLength(newLength);
  } else {
    Log::error("RopeCursor on {}: no rope to change", gameObject().path());
  }
}

}  // namespace engine
