/*
 * Sails the ship by two layers of smoothing: input pushes the target speed and steering, the
 * actual values chase those targets, and the transform is moved by the actual values. Sound and
 * wake are set before the new speed is computed, so they trail it by a frame. The probe result
 * overrides the throttle but leaves steering alone, so a blocked ship can still turn away.
 */
#include "game/machines/ship_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/gameplay_math.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/animation.h"
#include "engine/render/particle_emitter.h"
#include "engine/ui/slider.h"
#include "game/machines/axes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {
constexpr float kProbeHeight = 10.0f;  // rays start this far above a probe point and end at it
constexpr float kWakeSpeed = 0.2f;
}  // namespace

// The search begins at t itself and climbs, so the nearest ship wins; a null t gives nullptr.
ShipController* ShipController::Find(const engine::Transform* t) {
  for (; t != nullptr; t = t->parent()) {
    if (auto* ship = t->gameObject().getComponent<ShipController>()) return ship;
  }
  return nullptr;
}

void ShipController::start() {
  mTrans = &transform();
  // A ship missing a part still sails; say once what it lacks, so a scene author notices.
  std::string missing;
  if (!Throttle) missing += " Throttle";
  if (!BoatEngine) missing += " BoatEngine";
  for (std::size_t i = 0; i < 2; ++i) {
    // A list that is too short and an empty entry are reported alike: with one emitter set, the
    // line names BoatParticle[1].
    if (i >= BoatParticle.size() || !BoatParticle[i]) missing += " BoatParticle[" + std::to_string(i) + "]";
  }
  if (!missing.empty()) engine::Log::info("ShipController on " + gameObject().path() + " has no" + missing);
}

void ShipController::UpdateInput() {
  engine::Input& in = world().input();
  // The sum is not clamped: slider 0.5 plus axis 1 gives 1.5, which only makes the target speed
  // climb faster, as the target itself is limited to 1.
  mInput.y = (Throttle ? Throttle->value : 0.0f) + in.axis(axes::kThrottle);
  mInput.x = in.axis(axes::kSteer);
}

bool ShipController::probe() {
  HitInfo = {};
  const auto* physics = world().get<engine::PhysicsSystem>();
  if (physics == nullptr) return false;
  for (const auto& point : raycastPoints) {
    if (!point) continue;
    // The ray ends at the probe point, so only what lies between it and 10 m above counts. With
    // the point at height 0, land at height 2 is hit at distance 8, while a seabed at -3 is out of
    // reach.
    const engine::Vec3 origin = point->position() + engine::kUp * kProbeHeight;
    const auto hit = physics->raycast(origin, -engine::kUp, kProbeHeight, raycastMask);
    if (!hit) continue;
    engine::GameObject& object = hit->gameObject();
    HitInfo = {&object, hit->point, hit->distance};
    engine::Log::info(object.name());
    mInput.y = 0.0f;
    return true;
  }
  return false;
}

void ShipController::update() {
  // Pitch and wake are not touched past this point either, so they keep their last setting while
  // control is off.
  if (!controlledByInput) return;
  if (!mTrans) mTrans = &transform();
  const float dt = world().time().deltaTime;

  UpdateInput();
  if (BoatEngine) BoatEngine->pitch = std::clamp(2.0f * mSpeed, 0.5f, 2.0f);
  const bool wake = mSpeed > kWakeSpeed;
  for (std::size_t i = 0; i < 2 && i < BoatParticle.size(); ++i) {
    if (BoatParticle[i]) BoatParticle[i]->emit = wake;
  }
  const bool blocked = probe();

  // This decay works against the throttle, so a steady input settles where the two balance:
  // sailing straight, input 0.25 holds the target near 0.25 / 0.5 = 0.5. It reads the target
  // steering before the next line eases it, and a hard turn triples the loss, from 0.5 to 1.5 per
  // second.
  mTargetSpeed = engine::lerp(mTargetSpeed, 0.0f, dt * (std::fabs(mTargetSteering) + 0.5f));
  mTargetSteering = engine::lerp(mTargetSteering, 0.0f, dt * 3.0f);
  mTargetSpeed = blocked ? 0.0f : engine::clamp01(mTargetSpeed + dt * mSensitivity.y * mInput.y);
  mSpeed = engine::lerp(mSpeed, mTargetSpeed, dt * (blocked ? 8.0f : 5.0f));
  // Steering grows with speed. At rest, full input adds 0.1 × 6 = 0.6 per second against a decay
  // rate of 3, so the target settles near 0.2; at full speed it reaches the limit of 1.
  mTargetSteering =
      std::clamp(mTargetSteering + (mSpeed * 0.9f + 0.1f) * dt * mSensitivity.x * mInput.x, -1.0f, 1.0f);
  mSteering = engine::lerp(mSteering, mTargetSteering, dt * 5.0f);

  engine::Transform& t = *mTrans;
  const engine::Quat turn = glm::angleAxis(glm::radians(dt * mSteering * maxTurningSpeed), engine::kUp);
  const engine::Quat rotation = t.localRotation() * turn;
  const engine::Vec3 forward = rotation * engine::kForward;
  t.setLocalPose(t.localPosition() + forward * (dt * mSpeed * maxMovementSpeed), rotation);
}

void ShipController::registerType(engine::TypeRegistry& registry) {
  registry.add<ShipController>("ShipController")
      .field("controlledByInput", &ShipController::controlledByInput)
      .field("raycastPoints", &ShipController::raycastPoints)
      .field("raycastMask", &ShipController::raycastMask)
      .field("maxMovementSpeed", &ShipController::maxMovementSpeed)
      .field("maxTurningSpeed", &ShipController::maxTurningSpeed)
      .field("BoatParticle", &ShipController::BoatParticle)
      .field("BoatEngine", &ShipController::BoatEngine)
      .field("Throttle", &ShipController::Throttle)
      .field("handle", &ShipController::handle)
      .method("Left", &ShipController::Left)
      .method("Right", &ShipController::Right)
      .method("ObjectRessetter", &ShipController::ObjectRessetter);
}

}  // namespace game
