#include "game/autopilot/human_model.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::autopilot {

namespace {
constexpr double kKeptHistory = 2.0;  // seconds of poses kept beyond the reaction time
}

HumanModel::HumanModel(Settings settings) : settings_(settings), random_(settings.seed) {}

SeenPose HumanModel::poseOf(engine::GameObject& object) {
  const engine::Transform& t = object.transform();
  return {t.position(), t.rotation(), t.localEulerAngles()};
}

SeenPose HumanModel::seen(engine::World& world, engine::GameObject& object) {
  const double now = world.time().unscaledTime;
  auto [it, added] = watched_.try_emplace(&object);
  Watched& w = it->second;
  if (added || !w.object || w.object.get() != &object) {
    w.object = object;
    w.samples.clear();
  }
  if (w.samples.empty()) w.samples.push_back({now, poseOf(object)});
  // The newest pose at least `reaction` old; the oldest there is while the object is new.
  const double then = now - settings_.reaction;
  const Sample* best = &w.samples.front();
  for (const Sample& s : w.samples) {
    if (s.at > then + 1e-9) break;
    best = &s;
  }
  return best->pose;
}

void HumanModel::endFrame(engine::World& world) {
  const double now = world.time().unscaledTime;
  for (auto it = watched_.begin(); it != watched_.end();) {
    Watched& w = it->second;
    if (!w.object) {
      it = watched_.erase(it);
      continue;
    }
    if (w.samples.empty() || w.samples.back().at < now) w.samples.push_back({now, poseOf(*w.object)});
    while (w.samples.size() > 2 && w.samples[1].at < now - settings_.reaction - kKeptHistory) w.samples.pop_front();
    ++it;
  }
}

bool HumanModel::noticed(const void* key, bool now, double time) {
  if (!now) {
    holdingSince_.erase(key);
    return false;
  }
  const double since = holdingSince_.try_emplace(key, time).first->second;
  return time - since >= settings_.reaction - 1e-9;
}

float HumanModel::uniform(float lo, float hi) {
  // The top 24 bits as a fraction: the same on every platform, unlike the standard distributions.
  const float f = static_cast<float>(random_() >> 40) / static_cast<float>(1u << 24);
  return lo + (hi - lo) * f;
}

engine::Vec3 HumanModel::aimError() {
  const float angle = uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float r = settings_.targetError * std::sqrt(uniform(0.0f, 1.0f));
  return {r * std::cos(angle), 0.0f, r * std::sin(angle)};
}

float HumanModel::steerErrorRadians() { return uniform(-settings_.steerError, settings_.steerError) * std::numbers::pi_v<float> / 180.0f; }

SeenPose look(engine::World& world, engine::GameObject& object) {
  if (HumanModel* human = HumanModel::of(world)) return human->seen(world, object);
  const engine::Transform& t = object.transform();
  return {t.position(), t.rotation(), t.localEulerAngles()};
}

void Hands::want(engine::World& world, std::string_view axis, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  auto it = keys_.find(axis);
  if (it == keys_.end()) it = keys_.emplace(std::string(axis), Key{}).first;
  Key& k = it->second;
  HumanModel* human = HumanModel::of(world);
  if (!human) {
    k.out = value;
    world.input().setAxis(axis, this, value);
    return;
  }
  const double now = world.time().unscaledTime;
  const double minHold = human->settings().minHold;
  if (k.at >= 0.0) k.owed += (value - k.out) * static_cast<float>(now - k.at);
  k.at = now;
  if (value == 0.0f || (k.out != 0.0f && value * k.out < 0.0f)) k.owed = 0.0f;  // let go, or the other way: start afresh
  // The key a person presses for this wish: the wish plus what earlier decisions fell short of.
  const float ask = value + k.owed / static_cast<float>(minHold);
  const float key = value == 0.0f ? 0.0f : ask >= 0.5f ? 1.0f : ask <= -0.5f ? -1.0f : 0.0f;
  // Keys pressed on one frame are one decision, so both hands may move together.
  const bool mayChange = now - lastChange_ >= minHold - 1e-9 || now == lastChange_;
  if (key != k.out && mayChange) {
    k.out = key;
    lastChange_ = now;
  }
  world.input().setAxis(axis, this, k.out);
}

void Hands::release(engine::World& world) {
  for (auto& [axis, k] : keys_) {
    world.input().setAxis(axis, this, 0.0f);
    k = Key{};
  }
}

}  // namespace game::autopilot
