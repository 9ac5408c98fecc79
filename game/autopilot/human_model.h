#pragma once
// What a person at the keyboard can do, for `autoplay --human`: a world that has this system
// plays the autopilot's actions through it, so that a level the scripts finish this way is one
// a person can finish too.
//
//   - Eyes: the actions see the world `reaction` seconds late: the poses of the objects they
//     watch, and what they wait for (a panel that came up is noticed that much later).
//   - Hands: each action changes its inputs at most every `minHold` seconds, and only to
//     exactly -1, 0 or +1, as keys do. A wish for less than a full key is tapped out: the key
//     is held about as often as the wish asks (an error-diffusion of the wish, one decision at
//     a time).
//   - Aim: each target an action goes for is misjudged by up to `targetError` metres on the
//     ground, and each steering decision by up to `steerError` degrees, from a sequence seeded
//     by `seed`, so two runs with the same seed play the same.
//   - Panels: a press is the button's key (its `shortcut`); a button without one cannot be
//     pressed (a step that fails, naming the button).
//
// The actions stay free to play as well as a person would: knowing what they see is late, they
// anticipate (where the machine will be by the time a key takes effect) from what they saw move.
// Times are unscaled run seconds, as a person's are.

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <string_view>

namespace game::autopilot {

/// An object's pose as the eyes saw it.
struct SeenPose {
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec3 localEuler{0.0f};  ///< degrees, as the transform reads them
  engine::Vec3 forward() const { return rotation * engine::Vec3(0.0f, 0.0f, 1.0f); }
  engine::Vec3 right() const { return rotation * engine::Vec3(1.0f, 0.0f, 0.0f); }
};

class HumanModel final : public engine::System {
 public:
  struct Settings {
    double reaction = 0.3;     ///< seconds from something happening to its being seen
    double minHold = 0.15;     ///< shortest time between two changes of an action's keys
    float steerError = 1.5f;   ///< degrees, the most a steering decision is off
    float targetError = 0.3f;  ///< metres on the ground, the most a target is misjudged
    std::uint64_t seed = 1;
  };

  explicit HumanModel(Settings settings);
  static HumanModel* of(engine::World& world) { return world.get<HumanModel>(); }
  const Settings& settings() const { return settings_; }

  /// The object's pose `reaction` seconds ago, or as first looked at when that is more recent.
  SeenPose seen(engine::World& world, engine::GameObject& object);
  /// Whether something that holds `now` has held long enough to be noticed. `key` names what is
  /// watched (an action and what it waits for); it goes unnoticed again once it stops holding.
  bool noticed(const void* key, bool now, double time);
  /// A misjudgement of a target's place: a point within `targetError` of zero, on the ground.
  engine::Vec3 aimError();
  /// A misjudgement of a steering angle, in radians.
  float steerErrorRadians();

  void endFrame(engine::World& world) override;

 private:
  struct Sample {
    double at = 0.0;
    SeenPose pose;
  };
  struct Watched {
    engine::Ref<engine::GameObject> object;
    std::deque<Sample> samples;
  };
  static SeenPose poseOf(engine::GameObject& object);
  float uniform(float lo, float hi);

  Settings settings_;
  std::mt19937_64 random_;
  std::map<const engine::GameObject*, Watched> watched_;
  std::map<const void*, double> holdingSince_;
};

/// The pose an action sees: the human model's when the world has one, else the true one.
SeenPose look(engine::World& world, engine::GameObject& object);

/// One action's keys. Without a human model in the world a wish goes to its axis as it is;
/// with one, as a person's keys would give it (see above). Every axis goes back to 0 at release.
class Hands {
 public:
  /// Sets what the action wants of the axis this frame, in [-1, 1].
  void want(engine::World& world, std::string_view axis, float value);
  /// Lets go of every axis the action touched.
  void release(engine::World& world);
  /// What the action's key gives the axis now (0 when never touched).
  float given(std::string_view axis) const {
    const auto it = keys_.find(axis);
    return it != keys_.end() ? it->second.out : 0.0f;
  }

 private:
  struct Key {
    float out = 0.0f;   // what the key gives now: -1, 0 or +1 (or the wish itself without a model)
    float owed = 0.0f;  // key-seconds the wish asked for and did not get (error diffusion)
    double at = -1.0;   // when the wish was last set
  };
  std::map<std::string, Key, std::less<>> keys_;
  double lastChange_ = -1e9;
};

}  // namespace game::autopilot
