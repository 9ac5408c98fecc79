#include "game/autopilot/joint_actions.h"

#include "engine/core/world.h"
#include "engine/data/field_text.h"
#include "game/autopilot/conditions.h"
#include "game/autopilot/human_model.h"
#include "game/machines/axes.h"

#include <cmath>
#include <deque>
#include <numbers>

namespace game::autopilot {
namespace {

using engine::ScriptActionEntry;
using engine::World;

constexpr double kProbeTime = 0.3;  // seconds of pushing before judging the direction
constexpr double kKeyToMotion = 0.05;  // seconds from a key to the joint's moving, at the most
constexpr float kProgress = 0.05f;     // metres nearer that count as getting nearer
constexpr double kNoProgress = 3.0;    // seconds without getting nearer before near enough will do

// Maps an angle difference to the shorter way round, from -180 up to but not including 180: 340
// becomes fmod(520, 360) - 180 = -20, and 180 becomes -180.
float wrap180(float degrees) {
  float d = std::fmod(degrees + 180.0f, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d - 180.0f;
}

std::string metres(float v) { return engine::data::formatNumber(std::round(v * 100.0f) / 100.0f); }

/// One axis held at +1, -1 or 0 to bring a signed error to zero. Which way is which is learnt:
/// when the error grows while the axis is held, the axis is held the other way from then on.
/// A joint that stops moving has met its limit: the axis is then held the other way round,
/// whatever the error says, until it gets there (a swing that must go the long way round).
//
// Played by a person (a human model in the world), what is seen is late. A person knows what
// they pressed, though: the error is judged as it will be once the keys of the last moments
// have had their effect (how fast a held key moves the error is learnt from what was seen
// while it was held), and a direction is judged only once a key's effect can have been seen.
class AxisServo {
 public:
  explicit AxisServo(std::string axis) : axis_(std::move(axis)) {}

  /// Feeds the axis for `error` (what is still to go); true when within `deadband`.
  bool drive(World& world, float error, float deadband, double now) {
    const HumanModel* human = HumanModel::of(world);
    if (human) {
      error = anticipated(error, now, human->settings().reaction);
      // The shortest press moves the joint a step of its own: a person gets within half of it,
      // not closer (a finer aim than the keys allow would only rock the joint to and fro).
      deadband = std::max(deadband, 0.5f * keyStep(*human));
    }
    const double probeTime = kProbeTime + (human ? human->settings().reaction : 0.0);
    // Having let go, a person looks before pressing again: until then what is seen is still
    // the joint on its way.
    if (human && holding_ == 0.0f && now - releasedAt_ < human->settings().reaction + 2.0 * kKeyToMotion) {
      release(world);
      return std::abs(error) <= deadband;
    }
    if (std::abs(error) <= deadband) {
      release(world);
      committed_ = 0.0f;
      return true;
    }
    // Once a person has seen which way the key moves the error, that is the way they press it.
    if (human && effect_ != 0.0f) sign_ = effect_ > 0.0f ? -1.0f : 1.0f;
    const float want = error > 0.0f ? 1.0f : -1.0f;
    const float held = committed_ != 0.0f ? committed_ : want * sign_;
    if (held != holding_) {
      holding_ = held;
      probeStart_ = now;
      probeError_ = error;
    } else if (now - probeStart_ >= probeTime) {
      const bool stalled = std::abs(error - probeError_) < deadband * 0.05f;
      if (stalled) {
        committed_ = -held;
      } else if (committed_ == 0.0f && !(human && effect_ != 0.0f) && std::abs(error) > std::abs(probeError_) + deadband * 0.25f) {
        sign_ = -sign_;
      }
      probeStart_ = now;
      probeError_ = error;
    }
    press(world, now, committed_ != 0.0f ? committed_ : want * sign_);
    return false;
  }
  void release(World& world) {
    const double now = world.time().unscaledTime;
    press(world, now, 0.0f);
    if (holding_ != 0.0f) releasedAt_ = now;
    holding_ = 0.0f;
  }
  void letGo(World& world) { hands_.release(world); }
  /// How far the shortest key press moves the error (0 until seen, and without a human model).
  float keyStep(const HumanModel& human) const { return std::abs(effect_) * static_cast<float>(human.settings().minHold); }
  /// Held the long way round after meeting a limit.
  bool goingRound() const { return committed_ != 0.0f; }

 private:
  void press(World& world, double now, float value) {
    hands_.want(world, axis_, value);
    const float given = hands_.given(axis_);
    if (pressed_.empty() || pressed_.back().second != given) pressed_.emplace_back(now, given);
  }
  /// What the keys gave at time t.
  float pressedAt(double t) const {
    float v = 0.0f;
    for (const auto& [at, value] : pressed_) {
      if (at > t) break;
      v = value;
    }
    return v;
  }
  /// No key change from `from` to `to`.
  bool heldThrough(double from, double to) const {
    for (const auto& change : pressed_)
      if (change.first > from && change.first <= to) return false;
    return true;
  }
  /// Key-seconds given from `from` to `to`.
  float pressedFor(double from, double to) const {
    float sum = 0.0f;
    for (std::size_t i = 0; i < pressed_.size(); ++i) {
      const double a = std::max(from, pressed_[i].first);
      const double b = std::min(to, i + 1 < pressed_.size() ? pressed_[i + 1].first : to);
      if (b > a) sum += pressed_[i].second * static_cast<float>(b - a);
    }
    return sum;
  }
  /// The error as it will be once the keys given over the last `reaction` seconds have acted.
  float anticipated(float seenError, double now, double reaction) {
    if (rateAt_ < 0.0 || now < rateAt_) {
      rateAt_ = now;
      rateError_ = seenError;
    } else if (now - rateAt_ >= 0.1) {
      const float rate = (seenError - rateError_) / static_cast<float>(now - rateAt_);
      // What was seen moving was moved by the key held a reaction time before (and a frame or
      // two more: the joint moves on the physics step after the key). Only a window the same key
      // held all through tells; the way a key moves a joint does not change, only how fast.
      const float cause = pressedAt(now - reaction - kKeyToMotion);
      const float estimate = rate / (cause != 0.0f ? cause : 1.0f);
      if (cause != 0.0f && std::abs(rate) > 1e-3f && heldThrough(rateAt_ - reaction - 2.0 * kKeyToMotion, now - reaction) &&
          (effect_ == 0.0f || estimate * effect_ > 0.0f))
        effect_ = estimate;
      rateAt_ = now;
      rateError_ = seenError;
    }
    while (pressed_.size() > 1 && pressed_[1].first < now - reaction - 1.0) pressed_.pop_front();
    return seenError + effect_ * pressedFor(now - reaction, now);
  }

  std::string axis_;
  Hands hands_;
  std::deque<std::pair<double, float>> pressed_;  // (time, what the key gave from then on)
  double rateAt_ = -1.0;
  float rateError_ = 0.0f;
  float effect_ = 0.0f;  // how fast a held key (+1) moves the error, as learnt
  float sign_ = 1.0f;
  float committed_ = 0.0f;  // the way held round a limit, or 0
  float holding_ = 0.0f;
  double releasedAt_ = -1e9;  // when the key was last let go
  double probeStart_ = 0.0;
  float probeError_ = 0.0f;
};

/// The common part: ticks until done, until what `until` names is there, or timed out; releases
/// every axis at the end.
class ServoAction : public engine::ScriptAction {
 public:
  ServoAction(double timeout, std::string until) : timeout_(timeout), until_(std::move(until)) {}
  bool begin(World& world) override { return step(world, 0.0); }
  bool tick(World& world, double elapsed) override { return step(world, elapsed); }

 protected:
  /// One frame of control; true when there. `off` says how far off it still is.
  virtual bool control(World& world, double elapsed, std::string& off) = 0;
  virtual void releaseAll(World& world) = 0;
  virtual std::string what() const = 0;

 private:
  /// Caught, placed: what the motion was for, seen as late as anything else.
  bool happened(World& world) {
    if (until_.empty()) return false;
    const bool now = world.find(until_) != nullptr;
    HumanModel* human = HumanModel::of(world);
    return human ? human->noticed(this, now, world.time().unscaledTime) : now;
  }
  bool step(World& world, double elapsed) {
    std::string off;
    const bool done = happened(world) || control(world, elapsed, off);
    if (!done && elapsed < timeout_) return false;
    releaseAll(world);
    if (!done) problem_ = what() + ": " + off + " after " + engine::data::formatNumber(timeout_) + " s";
    return true;
  }
  double timeout_;
  std::string until_;
};

class WorkAction final : public ServoAction {
 public:
  WorkAction(std::string joint, std::string axis, float angle, int around, float within, double timeout)
      : ServoAction(timeout, {}), joint_(std::move(joint)), servo_(std::move(axis)), angle_(angle), around_(around), within_(within) {}

 private:
  bool control(World& world, double elapsed, std::string& off) override {
    engine::GameObject* joint = world.find(joint_, true);
    if (!joint) {
      off = "no object " + joint_;
      return false;
    }
    const float now = look(world, *joint).localEuler[around_];
    const float error = wrap180(angle_ - now);
    off = "at " + metres(wrap180(now)) + " degrees";
    return servo_.drive(world, error, within_, elapsed);
  }
  void releaseAll(World& world) override { servo_.letGo(world); }
  std::string what() const override { return "work " + joint_ + " to " + engine::data::formatNumber(angle_) + " degrees"; }

  std::string joint_;
  AxisServo servo_;
  float angle_;
  int around_;
  float within_;
};

class ReachAction final : public ServoAction {
 public:
  ReachAction(std::string tip, std::string target, std::string pivot, std::string swing, std::string telescope, float within,
              std::string until, double timeout)
      : ServoAction(timeout, std::move(until)), tip_(std::move(tip)), target_(std::move(target)), pivot_(std::move(pivot)), swing_(std::move(swing)),
        telescope_(std::move(telescope)), within_(within) {}

 private:
  bool control(World& world, double elapsed, std::string& off) override {
    engine::GameObject* tip = world.find(tip_, true);
    engine::GameObject* target = world.find(target_, true);
    engine::GameObject* pivot = world.find(pivot_, true);
    if (!tip || !target || !pivot) {
      off = "no object " + (!tip ? tip_ : !target ? target_ : pivot_);
      return false;
    }
    if (HumanModel* human = HumanModel::of(world); human && !aimed_) {
      aimed_ = true;
      aimError_ = human->aimError();
    }
    const engine::Vec3 base = look(world, *pivot).position;
    engine::Vec3 a = look(world, *tip).position - base;
    engine::Vec3 b = look(world, *target).position + aimError_ - base;
    a.y = b.y = 0.0f;
    const float ra = std::sqrt(a.x * a.x + a.z * a.z), rb = std::sqrt(b.x * b.x + b.z * b.z);
    // Bearing error as an arc length at the target's radius, so both loops work in metres.
    const float bearing = continuous(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z));
    const float arc = bearing * rb;
    const engine::Vec3 gap = b - a;
    const float distance = std::sqrt(gap.x * gap.x + gap.z * gap.z);
    off = metres(distance) + " m off the target (" + metres(bearing * 180.0f / std::numbers::pi_v<float>) + " degrees to swing, radius " +
          metres(ra) + " m of " + metres(rb) + ")";
    // Swing first; the telescope follows once the bearing is close, as a crane driver would.
    const bool swung = swing_.drive(world, arc, within_ * 0.5f, elapsed);
    bool reached = false;
    if (std::abs(arc) < within_ * 4.0f) {
      reached = telescope_.drive(world, rb - ra, within_ * 0.5f, elapsed);
    } else {
      telescope_.release(world);
    }
    // Over the target is what counts, even if one of the loops is still hunting its last step.
    // A person's keys move the boom in steps of their own: within half a step of the aim is as
    // near as a person gets it.
    const HumanModel* human = HumanModel::of(world);
    const float steps = human ? std::hypot(swing_.keyStep(*human), telescope_.keyStep(*human)) : 0.0f;
    (void)swung;
    (void)reached;
    if (distance <= within_ + 0.5f * steps) return true;
    // Nor does a person go on and on at the last few tenths: once the boom has stopped getting
    // nearer, near enough is lowered.
    if (!human) return false;
    if (distance < best_ - kProgress) {
      best_ = distance;
      improvedAt_ = elapsed;
    }
    return elapsed - improvedAt_ >= kNoProgress && distance <= 2.0f * within_;
  }
  void releaseAll(World& world) override {
    swing_.letGo(world);
    telescope_.letGo(world);
  }
  std::string what() const override { return "reach " + tip_ + " over " + target_; }

  /// The bearing without its jump from +180 to -180 degrees: a target straight behind the boom
  /// would otherwise flip the way to swing every frame. Going the long way round a limit, the
  /// plain bearing is what tells when the boom gets there.
  float continuous(float bearing) {
    if (!haveBearing_ || swing_.goingRound()) {
      haveBearing_ = true;
      return bearing_ = bearing;
    }
    bearing_ += std::remainder(bearing - bearing_, 2.0f * std::numbers::pi_v<float>);
    return bearing_;
  }
  bool aimed_ = false;
  engine::Vec3 aimError_{0.0f};  // how far off the target is judged to be
  float best_ = 1e9f;            // the nearest seen so far, and when
  double improvedAt_ = 0.0;
  bool haveBearing_ = false;
  float bearing_ = 0.0f;

  std::string tip_, target_, pivot_;
  AxisServo swing_, telescope_;
  float within_;
};

class RopeAction final : public ServoAction {
 public:
  RopeAction(std::string hook, std::string target, float height, float within, std::string until, double timeout)
      : ServoAction(timeout, std::move(until)), hook_(std::move(hook)), target_(std::move(target)), height_(height), within_(within) {}

 private:
  bool control(World& world, double, std::string& off) override {
    engine::GameObject* hook = world.find(hook_, true);
    engine::GameObject* target = world.find(target_, true);
    if (!hook || !target) {
      off = "no object " + (hook ? target_ : hook_);
      return false;
    }
    const float above = look(world, *hook).position.y - look(world, *target).position.y;
    off = metres(above) + " m above the target";
    const float error = above - height_;  // positive: lower the hook
    const bool there = std::abs(error) <= within_;
    hands_.want(world, axes::kRopeDown, !there && error > 0.0f ? 1.0f : 0.0f);
    hands_.want(world, axes::kRopeUp, !there && error < 0.0f ? 1.0f : 0.0f);
    return there;
  }
  void releaseAll(World& world) override { hands_.release(world); }
  std::string what() const override { return "rope " + hook_ + " to " + engine::data::formatNumber(height_) + " m over " + target_; }

  std::string hook_, target_;
  Hands hands_;
  float height_;
  float within_;
};

bool isPath(const std::optional<std::string>& p) { return p && !p->empty() && p->front() == '/'; }

std::optional<float> numberKey(const ScriptActionEntry& entry, const char* key, std::optional<double> fallback, double lo, double hi,
                               std::string& error) {
  if (!entry.has(key)) {
    // No fallback means the key is required; a fallback is returned without a range check.
    if (!fallback) error = std::string("'") + key + "' is needed";
    return fallback ? std::optional<float>(static_cast<float>(*fallback)) : std::nullopt;
  }
  const auto v = entry.number(key);
  if (!v || *v < lo || *v > hi) {
    error = std::string("'") + key + "' is a number from " + engine::data::formatNumber(lo) + " to " + engine::data::formatNumber(hi);
    return std::nullopt;
  }
  return static_cast<float>(*v);
}

std::optional<std::string> untilOf(const ScriptActionEntry& entry, std::string& error) {
  std::string until = entry.text("until").value_or("");
  if (!until.empty() && until.front() != '/') {
    error = "'until' takes an object path";
    return std::nullopt;
  }
  return until;
}

}  // namespace

std::unique_ptr<engine::ScriptAction> makeWork(const ScriptActionEntry& entry, std::string& error) {
  const auto joint = entry.text("work");
  const auto axis = entry.text("with");
  if (!isPath(joint) || !axis || axis->empty()) {
    error = "work names the joint ('work: /path') and the axis that moves it ('with: ExcvatorForeArm')";
    return nullptr;
  }
  if (!axes::known(*axis)) {
    error = "'with: " + *axis + "' is no axis the machines read";
    return nullptr;
  }
  const auto angle = numberKey(entry, "angle", std::nullopt, -360.0, 360.0, error);
  if (!angle) return nullptr;
  const std::string around = entry.text("around").value_or("x");
  if (around != "x" && around != "y" && around != "z") {
    error = "'around' is x, y or z";
    return nullptr;
  }
  const auto within = numberKey(entry, "within", 1.0, 0.01, 90.0, error);
  if (!within) return nullptr;
  const auto timeout = timeoutOf(entry, 30.0, error);
  if (!timeout) return nullptr;
  return std::make_unique<WorkAction>(*joint, *axis, *angle, around[0] - 'x', *within, *timeout);
}

std::unique_ptr<engine::ScriptAction> makeReach(const ScriptActionEntry& entry, std::string& error) {
  const auto tip = entry.text("reach");
  const auto target = entry.text("over");
  const auto pivot = entry.text("pivot");
  if (!isPath(tip) || !isPath(target) || !isPath(pivot)) {
    error = "reach names what to bring over ('reach: /path'), the target ('over: /path') and the 'pivot' it swings about";
    return nullptr;
  }
  const auto within = numberKey(entry, "within", 0.5, 0.01, 100.0, error);
  if (!within) return nullptr;
  const auto timeout = timeoutOf(entry, 30.0, error);
  if (!timeout) return nullptr;
  const std::string swing = entry.text("swing").value_or(std::string(axes::kSwing));
  const std::string telescope = entry.text("telescope").value_or(std::string(axes::kCraneArm));
  for (const std::string& axis : {swing, telescope}) {
    if (!axes::known(axis)) {
      error = "'" + axis + "' is no axis the machines read";
      return nullptr;
    }
  }
  const auto until = untilOf(entry, error);
  if (!until) return nullptr;
  return std::make_unique<ReachAction>(*tip, *target, *pivot, swing, telescope, *within, *until, *timeout);
}

std::unique_ptr<engine::ScriptAction> makeRope(const ScriptActionEntry& entry, std::string& error) {
  const auto hook = entry.text("rope");
  const auto target = entry.text("to");
  if (!isPath(hook) || !isPath(target)) {
    error = "rope names the hook ('rope: /path') and the target ('to: /path')";
    return nullptr;
  }
  const auto height = numberKey(entry, "height", std::nullopt, -100.0, 1000.0, error);
  if (!height) return nullptr;
  const auto within = numberKey(entry, "within", 0.2, 0.01, 100.0, error);
  if (!within) return nullptr;
  const auto timeout = timeoutOf(entry, 30.0, error);
  if (!timeout) return nullptr;
  const auto until = untilOf(entry, error);
  if (!until) return nullptr;
  return std::make_unique<RopeAction>(*hook, *target, *height, *within, *until, *timeout);
}

}  // namespace game::autopilot
