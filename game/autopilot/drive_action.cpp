/*
 * Drives a machine to a target by closed-loop control, run once at begin and once per tick. A step
 * measures the distance left and the speed since the step before, then finishes, brakes, or steers
 * under a scaled throttle. The last position and time are kept between steps, so a speed is known
 * from the second step at the earliest. Both finish() and fail() set the two axes to zero, so the
 * machine is not left under power when the action ends.
 */
#include "game/autopilot/drive_action.h"

#include "engine/core/world.h"
#include "engine/data/field_io.h"
#include "game/autopilot/conditions.h"

#include <algorithm>
#include <cmath>

namespace game::autopilot {
namespace {

constexpr float kStillSpeed = 0.25f;   // m/s: parked
constexpr float kBraking = 6.0f;       // m/s^2 a braking machine is counted on for
constexpr float kFullLockAngle = 0.6f;  // radians off course that take full steering

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

class DriveAction final : public engine::ScriptAction {
 public:
  DriveAction(std::string machine, std::string target, float within, float throttle, float slow, double timeout)
      : machine_(std::move(machine)), target_(std::move(target)), within_(within), throttle_(throttle), slow_(slow), timeout_(timeout) {}

  bool begin(engine::World& world) override { return step(world, 0.0); }
  bool tick(engine::World& world, double elapsed) override { return step(world, elapsed); }

 private:
  bool step(engine::World& world, double elapsed) {
    engine::GameObject* machine = world.find(machine_);
    engine::GameObject* target = world.find(target_);
    if (!machine || !target) return fail(world, "drive: no active object " + (machine ? target_ : machine_));
    const engine::Transform& t = machine->transform();
    const engine::Vec3 p = t.position();
    engine::Vec3 to = target->transform().position() - p;
    to.y = 0.0f;
    const float distance = std::sqrt(to.x * to.x + to.z * to.z);
    const float dt = static_cast<float>(elapsed - lastTime_);
    // Speed along the machine's heading, from where it was a frame ago.
    float speed = 0.0f;
    // Signed: positive when moving forward, negative in reverse. The first step has no earlier
    // position, and a dt of 0 would divide by zero; speed then stays 0.
    if (havePosition_ && dt > 0.0f) speed = glm::dot(p - lastPosition_, t.forward()) / dt;
    lastPosition_ = p;
    havePosition_ = true;
    lastTime_ = elapsed;

    // Braking distance is v^2 / 2a: at 6 m/s it is 36 / 12 = 3 m, so with `within` at 2 braking
    // starts 5 m out.
    const float stopping = speed > 0.0f ? speed * speed / (2.0f * kBraking) : 0.0f;
    // The elapsed > 0 test keeps the first step from finishing: no speed has been measured there,
    // so a machine rolling through the circle would read as standing.
    if (distance <= within_ && std::abs(speed) <= kStillSpeed && elapsed > 0.0) return finish(world);
    if (distance <= within_ + stopping) {
      // Brake early enough to stand inside the circle, not to roll through it; a machine that
      // stops short creeps on from here.
      feed(world, std::abs(speed) > kStillSpeed ? (speed > 0.0f ? -1.0f : 1.0f) : 0.0f, 0.0f);
    } else {
      const float side = glm::dot(to, t.right());
      const float ahead = glm::dot(to, t.forward());
      // atan2 covers the full circle: 0 is dead ahead, positive is to the right, near pi is
      // behind.
      const float offCourse = std::atan2(side, ahead);
      // 0.3 rad off course gives half steering, 0.6 or more the full lock.
      const float steer = clamp1(offCourse / kFullLockAngle);
      // Slow down near the target and in tight turns, so the machine does not overshoot.
      float gas = throttle_ * std::clamp(distance / slow_, 0.35f, 1.0f);
      // With throttle 1 and slow 10, 5 m away gives 0.5 and 3 m gives the 0.35 floor. Beyond 1.2
      // rad, about 69 degrees, the limit is 0.6; min keeps a value that is already lower.
      if (std::abs(offCourse) > 1.2f) gas = std::min(gas, 0.6f * throttle_);
      feed(world, gas, steer);
    }
    // Comes after the arrival test, so standing in the circle on the last tick still counts as
    // arrived.
    if (elapsed >= timeout_) {
      return fail(world, "drive " + machine_ + " to " + target_ + ": still " + engine::data::formatNumber(std::round(distance * 10.0f) / 10.0f) +
                             " m away after " + engine::data::formatNumber(timeout_) + " s");
    }
    return false;
  }

  void feed(engine::World& world, float vertical, float horizontal) {
    world.input().setAxis("Vertical", this, vertical);
    world.input().setAxis("Horizontal", this, horizontal);
  }
  bool finish(engine::World& world) {
    feed(world, 0.0f, 0.0f);
    return true;
  }
  bool fail(engine::World& world, std::string why) {
    problem_ = std::move(why);
    return finish(world);
  }

  std::string machine_;
  std::string target_;
  float within_;
  float throttle_;
  float slow_;
  double timeout_;
  bool havePosition_ = false;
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
  const auto within = number("within", 2.0, 0.1, 1000.0);
  if (!within) return nullptr;
  const auto throttle = number("throttle", 1.0, 0.1, 1.0);
  if (!throttle) return nullptr;
  // The lower limit of 0.1 also keeps the division by slow_ away from zero.
  const auto slow = number("slow", 10.0, 0.1, 1000.0);
  if (!slow) return nullptr;
  const auto timeout = timeoutOf(entry, 60.0, error);
  if (!timeout) return nullptr;
  return std::make_unique<DriveAction>(machine, target, static_cast<float>(*within), static_cast<float>(*throttle),
                                       static_cast<float>(*slow), *timeout);
}

}  // namespace game::autopilot
