#include "game/autopilot/drive_action.h"

#include "engine/core/world.h"
#include "engine/data/field_text.h"
#include "engine/physics/car_controller.h"
#include "engine/render/particle_emitter.h"
#include "game/autopilot/conditions.h"
#include "game/autopilot/human_model.h"
#include "game/machines/axes.h"

#include <algorithm>
#include <cmath>

namespace game::autopilot {
namespace {

constexpr float kStillSpeed = 0.25f;   // m/s: parked
constexpr float kBraking = 3.5f;       // m/s^2 a braking machine is counted on for (a mixer truck braking hard)
constexpr double kSpeedWindow = 0.1;   // s over which the speed is measured
constexpr float kBackingSpeed = 1.0f;  // m/s: slower than this, backing up begins
constexpr float kTightTurn = 14.0f;    // m: closer than this, a target off to the side needs backing up
constexpr double kMaxBacking = 3.0;    // s of backing up at a time
constexpr float kAbeam = 0.5f;       // m ahead of the machine: a target this close is passing
constexpr float kCrawl = 1.5f;       // m/s: a machine bringing its trailing part keeps at least this
constexpr float kPassing = 3.0f;     // m: a target passed closer than this is the one driven over
constexpr float kFullLockAngle = 0.6f;  // radians off course that take full steering

std::string where(engine::Vec3 p) {
  auto r = [](float v) { return engine::data::formatNumber(std::round(v * 10.0f) / 10.0f); };
  return "(" + r(p.x) + ", " + r(p.y) + ", " + r(p.z) + ")";
}

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

/// Where a part of the machine acts on the ground at height `groundY`: for a pour (an emitter
/// of falling particles) the spot its particles come down on, flying from the nozzle at their
/// mean launch speed; for anything else the part's own position.
engine::Vec3 actingPoint(engine::World& world, engine::GameObject& part, float groundY) {
  const SeenPose t = look(world, part);
  engine::Vec3 p = t.position;
  const auto* pour = part.getComponent<engine::ParticleEmitter>();
  if (!pour || pour->gravity <= 0.0f || p.y <= groundY) return p;
  const engine::Vec3 v = t.forward() * pour->speed;
  const float g = 9.81f * pour->gravity;
  // p.y + v.y t - g t^2 / 2 = groundY
  const float flight = (v.y + std::sqrt(v.y * v.y + 2.0f * g * (p.y - groundY))) / g;
  return {p.x + v.x * flight, groundY, p.z + v.z * flight};
}

class DriveAction final : public engine::ScriptAction {
 public:
  DriveAction(std::string machine, std::string target, std::string with, float within, float throttle, float slow, bool stop, float topSpeed, double timeout, bool reverse)
      : machine_(std::move(machine)), target_(std::move(target)), with_(std::move(with)), within_(within), throttle_(throttle), slow_(slow), stop_(stop),
        timeout_(timeout), topSpeed_(topSpeed), reverse_(reverse) {}

  bool begin(engine::World& world) override { return step(world, 0.0); }
  bool tick(engine::World& world, double elapsed) override { return step(world, elapsed); }

 private:
  bool step(engine::World& world, double elapsed) {
    engine::GameObject* machine = world.find(machine_);
    engine::GameObject* target = world.find(target_, true);  // a gate not yet lit still has its place
    if (!machine || !target) return fail(world, machine ? "drive: no object " + target_ : "drive: no active object " + machine_);
    if (throttleAxis_.empty()) {
      // The axes this machine listens to: a car's own, else the ship's (the game's driving axes).
      const auto* car = machine->getComponent<engine::CarController>();
      throttleAxis_ = car ? car->throttleAxis : std::string(axes::kThrottle);
      steerAxis_ = car ? car->steerAxis : std::string(axes::kSteer);
    }
    engine::GameObject* part = with_.empty() ? nullptr : world.find(with_, true);
    if (!with_.empty() && !part) return fail(world, "drive: no object " + with_);
    HumanModel* human = HumanModel::of(world);
    if (human && !aimed_) {
      aimed_ = true;
      aimError_ = human->aimError();
    }
    const SeenPose t = look(world, *machine);
    const engine::Vec3 seenAt = t.position;
    const engine::Vec3 goal = look(world, *target).position + aimError_;
    // Speed along the machine's heading, over a tenth of a second: physics steps and frames
    // do not line up, so a single frame may show no motion at all.
    if (!havePosition_) {
      lastPosition_ = seenAt;
      lastTime_ = elapsed;
      havePosition_ = true;
    } else if (elapsed - lastTime_ >= kSpeedWindow) {
      speed_ = glm::dot(seenAt - lastPosition_, t.forward()) / static_cast<float>(elapsed - lastTime_);
      lastPosition_ = seenAt;
      lastTime_ = elapsed;
    }
    const float speed = speed_;
    // What is seen is late: a driver allows for the way the machine has gone on since.
    const engine::Vec3 p = human ? seenAt + t.forward() * (speed * static_cast<float>(human->settings().reaction)) : seenAt;
    auto offBy = [&](float radians) {
      if (!human) return radians;
      if (elapsed - steerDrawnAt_ >= human->settings().minHold || steerDrawnAt_ < 0.0) {
        steerDrawnAt_ = elapsed;
        steerError_ = human->steerErrorRadians();
      }
      return radians + steerError_;
    };
    auto partAt = [&] { return actingPoint(world, *part, goal.y) + (p - seenAt); };
    engine::Vec3 to = goal - p;
    to.y = 0.0f;
    float distance = std::sqrt(to.x * to.x + to.z * to.z);

    // A part that trails the machine (a pour behind a truck) runs along the machine's track:
    // the machine drives over the target without stopping and, once the target is abeam,
    // drives on straight until the part is over it too (or has passed it, how far off is said).
    if (part && !reverse_ && !following_ && distance <= std::max(within_, kPassing) && glm::dot(to, t.forward()) <= kAbeam) following_ = true;
    const bool bringingMachine = part && !reverse_ && !following_;
    // How far the machine still goes until what must arrive is there: for a trailing part not
    // yet following, the way to the target and then the part's length behind the machine.
    float toGo = distance;
    if (bringingMachine) {
      engine::Vec3 trail = p - partAt();
      trail.y = 0.0f;
      toGo += std::max(0.0f, glm::dot(trail, t.forward()));
    }
    if (part && reverse_) {
      // Backing up, the part behind leads: it is what is steered to the target.
      to = goal - partAt();
      to.y = 0.0f;
      distance = std::sqrt(to.x * to.x + to.z * to.z);
      if (distance <= within_) partArrived_ = true;
      if (!partArrived_ && glm::dot(to, t.forward()) > 0.0f) return passedBy(world, distance);
    }
    if (following_) {
      engine::Vec3 left = goal - partAt();
      left.y = 0.0f;
      distance = std::sqrt(left.x * left.x + left.z * left.z);
      if (distance <= within_) partArrived_ = true;  // it may roll on a little while braking
      if (!partArrived_ && glm::dot(left, t.forward()) < 0.0f) return passedBy(world, distance);
    }

    const float onward = reverse_ ? -speed : speed;  // speed in the direction of travel
    const float stopping = !stop_ ? 0.0f : onward > 0.0f ? onward * onward / (2.0f * kBraking) : 0.0f;
    const bool inside = distance <= within_ || partArrived_;
    if (!bringingMachine && inside && std::abs(speed) <= kStillSpeed && elapsed > 0.0) return finish(world);
    if (!bringingMachine && (inside || distance <= within_ + stopping)) {
      // Brake early enough to stand inside the circle, not to roll through it; a machine that
      // stops short creeps on from here.
      feed(world, std::abs(speed) > kStillSpeed ? (speed > 0.0f ? -1.0f : 1.0f) : 0.0f, 0.0f);
    } else if (following_) {
      feed(world, speed > topSpeed_ ? 0.0f : approachGas(distance), 0.0f);
    } else if (reverse_) {
      // Backing up, the wheels turned right swing the machine's tail to the right.
      const float offCourse = offBy(std::atan2(glm::dot(to, t.right()), -glm::dot(to, t.forward())));
      feed(world, onward > topSpeed_ ? 0.0f : -approachGas(distance), clamp1(offCourse / kFullLockAngle));
    } else {
      const float side = glm::dot(to, t.right());
      const float ahead = glm::dot(to, t.forward());
      const float offCourse = offBy(std::atan2(side, ahead));
      // A target beside or behind the machine and closer than its turning circle cannot be
      // reached by turning forward (the machine would circle it): back up with the wheels the
      // other way until it lies ahead, as a driver makes a three-point turn.
      if (!backing_ && distance < kTightTurn && std::abs(offCourse) > 1.0f) {
        backing_ = true;
        backingSince_ = elapsed;
      }
      if (backing_ && (std::abs(offCourse) < 0.35f || elapsed - backingSince_ > kMaxBacking)) backing_ = false;
      if (backing_ && speed > kBackingSpeed) {
        feed(world, -1.0f, clamp1(offCourse / kFullLockAngle));  // brake first, still turning in
      } else if (backing_) {
        feed(world, -0.7f, -clamp1(offCourse / kFullLockAngle));
      } else {
        const float steer = clamp1(offCourse / kFullLockAngle);
        // Slow down near the target and in tight turns, so the machine does not overshoot.
        float gas = approachGas(distance);
        if (std::abs(offCourse) > 1.2f) gas = std::min(gas, 0.6f * throttle_);
        if (speed > topSpeed_) gas = 0.0f;
        // Bringing a trailing part to a stand: brake while still steering over the target, but
        // keep rolling, for the part is still on its way.
        if (bringingMachine && stop_ && speed > kCrawl && toGo <= within_ + stopping) gas = -1.0f;
        feed(world, gas, steer);
      }
    }
    if (elapsed >= timeout_) {
      return fail(world, "drive " + machine_ + " to " + target_ + ": still " + engine::data::formatNumber(std::round(distance * 10.0f) / 10.0f) +
                             " m away after " + engine::data::formatNumber(timeout_) + " s, at " + where(p));
    }
    return false;
  }

  /// The throttle on the way: full, or when stopping at the target less as it nears.
  float approachGas(float distance) const { return stop_ ? throttle_ * std::clamp(distance / slow_, 0.35f, 1.0f) : throttle_; }

  void feed(engine::World& world, float vertical, float horizontal) {
    if (throttleAxis_.empty()) return;  // never fed: nothing to let go of
    if (HumanModel::of(world) && vertical != 0.0f && std::abs(vertical) < 1.0f) {
      // On keys part throttle is a speed: the key held while slower than that part of the
      // top speed, let go when faster (tapping it would brake the machine in between).
      const float along = vertical > 0.0f ? speed_ : -speed_;
      vertical = along < std::abs(vertical) * topSpeed_ ? (vertical > 0.0f ? 1.0f : -1.0f) : 0.0f;
    }
    hands_.want(world, throttleAxis_, vertical);
    hands_.want(world, steerAxis_, horizontal);
  }
  bool finish(engine::World& world) {
    hands_.release(world);
    return true;
  }
  bool passedBy(engine::World& world, float distance) {
    return fail(world, "drive " + machine_ + " to " + target_ + ": " + with_ + " passed " +
                           engine::data::formatNumber(std::round(distance * 10.0f) / 10.0f) + " m off the target");
  }
  bool fail(engine::World& world, std::string why) {
    problem_ = std::move(why);
    return finish(world);
  }

  std::string machine_;
  std::string target_;
  std::string with_;
  std::string throttleAxis_;  // the machine's, found on the first step
  std::string steerAxis_;
  float within_;
  float throttle_;
  float slow_;
  bool stop_;
  double timeout_;
  float topSpeed_;
  float speed_ = 0.0f;
  bool following_ = false;  // the machine is over the target; its part is still on its way
  bool partArrived_ = false;
  bool reverse_ = false;
  bool backing_ = false;
  double backingSince_ = 0.0;
  bool havePosition_ = false;
  Hands hands_;
  bool aimed_ = false;
  engine::Vec3 aimError_{0.0f};  // how far off the target is judged to be (a person's eye)
  float steerError_ = 0.0f;
  double steerDrawnAt_ = -1.0;
  engine::Vec3 lastPosition_{0.0f};
  double lastTime_ = 0.0;
};

}  // namespace

std::unique_ptr<engine::ScriptAction> makeDrive(const engine::ScriptActionEntry& entry, std::string& error) {
  const std::string machine = entry.text("drive").value_or("");
  const std::string target = entry.text("to").value_or("");
  if (machine.empty() || machine.front() != '/' || target.empty() || target.front() != '/') {
    error = "a drive names the machine ('drive: /path') and the target ('to: /path')";
    return nullptr;
  }
  auto number = [&](const char* key, double fallback, double lo, double hi) -> std::optional<double> {
    if (!entry.has(key)) return fallback;
    const auto v = entry.number(key);
    if (!v || *v < lo || *v > hi) {
      error = std::string("'") + key + "' is a number from " + engine::data::formatNumber(lo) + " to " + engine::data::formatNumber(hi);
      return std::nullopt;
    }
    return v;
  };
  const std::string with = entry.text("with").value_or("");
  if (entry.has("with") && (with.empty() || with.front() != '/')) {
    error = "'with' names a part of the machine ('with: /path')";
    return nullptr;
  }
  const auto within = number("within", 2.0, 0.1, 1000.0);
  if (!within) return nullptr;
  const auto throttle = number("throttle", 1.0, 0.1, 1.0);
  if (!throttle) return nullptr;
  const auto slow = number("slow", 10.0, 0.1, 1000.0);
  if (!slow) return nullptr;
  const std::string stop = entry.text("stop").value_or("true");
  if (stop != "true" && stop != "false") {
    error = "'stop' is true or false";
    return nullptr;
  }
  const std::string reverse = entry.text("reverse").value_or("false");
  if (reverse != "true" && reverse != "false") {
    error = "'reverse' is true or false";
    return nullptr;
  }
  const auto topSpeed = number("speed", 8.0, 0.5, 100.0);
  if (!topSpeed) return nullptr;
  const auto timeout = timeoutOf(entry, 60.0, error);
  if (!timeout) return nullptr;
  return std::make_unique<DriveAction>(machine, target, with, static_cast<float>(*within), static_cast<float>(*throttle),
                                       static_cast<float>(*slow), stop == "true", static_cast<float>(*topSpeed), *timeout, reverse == "true");
}

}  // namespace game::autopilot
