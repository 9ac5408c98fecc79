#pragma once
// Tweens: a value of a target object driven from its start to an end over a duration of game
// time. Ease-out quadratic unless another easing is chosen. The completion callback runs once,
// after the end value has been set exactly. A tween dies with its target, silently.
//
//   engine::tweens::moveLocal(world, pillar.transform(), slot, 1.5f).onComplete([this] { armNext(); });

#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class World;
class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutSine, InOutSine, OutBack };

/// Eased progress for t in [0, 1].
float applyEase(Ease ease, float t);

class TweenSystem;

/// Handle to a running tween; configuring it after it ended does nothing.
class Tween {
 public:
  Tween() = default;
  Tween(TweenSystem* system, std::uint64_t id) : system_(system), id_(id) {}
  Tween& ease(Ease e);
  Tween& delay(float seconds);
  Tween& onComplete(std::function<void()> fn);
  void cancel();
  bool active() const;
  std::uint64_t id() const { return id_; }

 private:
  TweenSystem* system_ = nullptr;
  std::uint64_t id_ = 0;
};

class TweenSystem {
 public:
  /// begin runs when the tween starts (after its delay) and returns the function that applies
  /// eased progress in [0, 1]; it captures the start value then.
  using Begin = std::function<std::function<void(float)>()>;

  Tween add(const Object& target, float duration, Begin begin);
  void cancelAll(const Object& target);
  /// Advances every tween by dt seconds of game time.
  void tick(float dt);
  std::size_t count() const { return tweens_.size() + added_.size(); }

 private:
  friend class Tween;
  struct Entry {
    std::uint64_t id = 0;
    const Object* target = nullptr;
    std::weak_ptr<const void> life;
    // Times are summed in double: frame times are floats, and a float sum drifts a frame late
    // on long tweens.
    double duration = 0.0;
    double delay = 0.0;  ///< still to wait
    double elapsed = 0.0;
    Ease ease = Ease::OutQuad;
    Begin begin;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    bool dead = false;
  };
  Entry* find(std::uint64_t id);
  std::vector<Entry> tweens_;
  std::vector<Entry> added_;
  std::uint64_t nextId_ = 1;
  bool ticking_ = false;
};

namespace tweens {
/// Local position to `to`.
Tween moveLocal(World& world, Transform& t, const Vec3& to, float duration);
/// Local Y only.
Tween moveLocalY(World& world, Transform& t, float to, float duration);
/// Local rotation to the given Euler angles (degrees), the shortest way.
Tween rotateLocal(World& world, Transform& t, const Vec3& toEuler, float duration);
/// One local scale axis (0 = X, 1 = Y, 2 = Z).
Tween scaleLocalAxis(World& world, Transform& t, int axis, float to, float duration);
/// Any float between two values, delivered to a setter, owned by target.
Tween value(World& world, const Object& target, float from, float to, float duration, std::function<void(float)> set);
}  // namespace tweens

}  // namespace engine
