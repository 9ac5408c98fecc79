#include "engine/core/tween.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Progress outside 0..1 is clamped first, so the branches need not handle it. The two halves of
// the in-out curves meet at t = 0.5: there InOutQuad gives -1 + (4 - 1) * 0.5 = 0.5, the same as 2
// * 0.5 * 0.5.
float applyEase(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kPi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = t - 1.0f; return u * u * u + 1.0f; }
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1.0f;
      const float u = t - 1.0f;
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

Tween& Tween::ease(Ease e) {
  if (auto* entry = system_ ? system_->find(id_) : nullptr) entry->ease = e;
  return *this;
}

// Set on a tween that already runs, this pauses it for that long; the start value is not read
// again.
Tween& Tween::delay(float seconds) {
  if (auto* entry = system_ ? system_->find(id_) : nullptr) entry->delay = seconds;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto* entry = system_ ? system_->find(id_) : nullptr) entry->onComplete = std::move(fn);
  return *this;
}

void Tween::cancel() {
  if (auto* entry = system_ ? system_->find(id_) : nullptr) entry->dead = true;
}

bool Tween::active() const { return system_ && const_cast<TweenSystem*>(system_)->find(id_) != nullptr; }

TweenSystem::Entry* TweenSystem::find(std::uint64_t id) {
  for (auto* list : {&tweens_, &added_}) {
    for (Entry& e : *list) {
      if (e.id == id && !e.dead) return &e;
    }
  }
  return nullptr;
}

Tween TweenSystem::add(const Object& target, float duration, Begin begin) {
  Entry e;
  e.id = nextId_++;
  e.target = &target;
  // The weak token tells tick that the target is gone; the target pointer itself is only compared,
  // in cancelAll.
  e.life = target.lifeToken();
  e.duration = std::max(duration, 0.0f);
  e.begin = std::move(begin);
  (ticking_ ? added_ : tweens_).push_back(std::move(e));
  return Tween(this, nextId_ - 1);
}

void TweenSystem::cancelAll(const Object& target) {
  for (auto* list : {&tweens_, &added_}) {
    for (Entry& e : *list) {
      if (e.target == &target) e.dead = true;
    }
  }
}

namespace {

// A span of time counts as over when less than this is left of it. Each frame time is a float
// rounded from the real one (0.02f is a hair under 0.02), so twenty-five frames of 0.02 s can
// sum a rounding error short of 0.5 s. Ten microseconds is far below any frame, yet above what
// that error grows to over a tween of a few minutes.
constexpr double kTimeTolerance = 1e-5;

}  // namespace

void TweenSystem::tick(float dt) {
  ticking_ = true;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Entry& e = tweens_[i];
    if (e.dead) continue;
    if (e.life.expired()) {
      e.dead = true;
      continue;
    }
    double step = dt;
    if (e.delay > 0.0) {
      e.delay -= step;
      if (e.delay > kTimeTolerance) continue;
      step = std::max(-e.delay, 0.0);  // the part of this frame after the delay counts
      e.delay = 0.0;
    }
    if (!e.apply) e.apply = e.begin();
    e.elapsed += step;
    if (e.elapsed >= e.duration - kTimeTolerance) {
      e.apply(1.0f);  // the eased curve ends at exactly 1: the end value is set exactly
      e.dead = true;
      if (e.onComplete) {
        auto done = std::move(e.onComplete);
        done();  // may add tweens: they go to added_, so e stays valid until here
      }
      continue;
    }
    if (step > 0.0) e.apply(applyEase(e.ease, static_cast<float>(e.elapsed / e.duration)));
  }
  ticking_ = false;
  std::erase_if(tweens_, [](const Entry& e) { return e.dead; });
  for (Entry& e : added_) tweens_.push_back(std::move(e));
  added_.clear();
}

namespace tweens {

Tween moveLocal(World& world, Transform& t, const Vec3& to, float duration) {
  Ref<Transform> ref(t);
  return world.tweens().add(t, duration, [ref, to]() -> std::function<void(float)> {
    const Vec3 from = ref->localPosition();
    return [ref, from, to](float k) { ref->setLocalPosition(k >= 1.0f ? to : glm::mix(from, to, k)); };
  });
}

Tween moveLocalY(World& world, Transform& t, float to, float duration) {
  Ref<Transform> ref(t);
  return world.tweens().add(t, duration, [ref, to]() -> std::function<void(float)> {
    const float from = ref->localPosition().y;
    return [ref, from, to](float k) {
      // Read afresh each step, so X and Z stay free for other code to move.
      Vec3 p = ref->localPosition();
      p.y = k >= 1.0f ? to : from + (to - from) * k;
      ref->setLocalPosition(p);
    };
  });
}

Tween rotateLocal(World& world, Transform& t, const Vec3& toEuler, float duration) {
  Ref<Transform> ref(t);
  // As a quaternion the target loses whole turns: 370 degrees about one axis ends like 10.
  const Quat to = quatFromEuler(toEuler);
  return world.tweens().add(t, duration, [ref, to]() -> std::function<void(float)> {
    const Quat from = ref->localRotation();
    // slerp takes the shorter arc of the two quaternion signs.
    return [ref, from, to](float k) { ref->setLocalRotation(k >= 1.0f ? to : glm::slerp(from, to, k)); };
  });
}

Tween scaleLocalAxis(World& world, Transform& t, int axis, float to, float duration) {
  Ref<Transform> ref(t);
  axis = std::clamp(axis, 0, 2);
  return world.tweens().add(t, duration, [ref, axis, to]() -> std::function<void(float)> {
    const float from = ref->localScale()[axis];
    return [ref, axis, from, to](float k) {
      Vec3 s = ref->localScale();
      s[axis] = k >= 1.0f ? to : from + (to - from) * k;
      ref->setLocalScale(s);
    };
  });
}

Tween value(World& world, const Object& target, float from, float to, float duration, std::function<void(float)> set) {
  return world.tweens().add(target, duration, [from, to, set = std::move(set)]() -> std::function<void(float)> {
    return [from, to, set](float k) { set(k >= 1.0f ? to : from + (to - from) * k); };
  });
}

}  // namespace tweens
}  // namespace engine
