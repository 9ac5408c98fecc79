/*
 * Finds the landing point by flying one imaginary particle from the nozzle and casting along each
 * stretch of its path. The path is worked out afresh every frame; only whether the mark is shown
 * is remembered between frames. Points are computed in batches ahead of their casts, so that the
 * box around a batch is known when a cast for it is requested.
 */
#include "game/machines/pour_mark.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <array>
#include <optional>

namespace game {

namespace {
constexpr float kStep = 1.0f / 60.0f;  // the frame step the pour itself is simulated at
constexpr std::size_t kStepsAtOnce = 8;
}

void PourMark::lateUpdate() {
  const engine::ParticleEmitter* emitter = pour.get();
  const engine::ParticlePhysics* physics = world().get<engine::ParticlePhysics>();
  if (!emitter || !emitter->isActiveAndEnabled() || !emitter->emit || !physics || !physics->segmentCast) {
    show(false);
    return;
  }
  const engine::Transform& nozzle = emitter->transform();
  engine::Vec3 at = nozzle.position();
  engine::Vec3 velocity = nozzle.rotation() * engine::Vec3(0.0f, 0.0f, emitter->speed);
  const engine::Vec3 g{0.0f, -9.81f * emitter->gravity, 0.0f};
  // The share of velocity left after one step: damping 3 keeps 0.95. The clamp stops a damping
  // above 60 from turning the particle back.
  const float keep = std::clamp(1.0f - emitter->damping * kStep, 0.0f, 1.0f);
  // The path goes a few steps at a time: the steps' points first, then their casts within the
  // box around them.
  std::optional<engine::ParticleHit> landing;
  std::array<engine::Vec3, kStepsAtOnce + 1> path;
  path[kStepsAtOnce] = at;
  for (float t = 0.0f; t < emitter->lifetime && !landing;) {
    path[0] = path[kStepsAtOnce];
    engine::Vec3 lo = path[0], hi = path[0];
    std::size_t steps = 0;
    for (; steps < kStepsAtOnce && t < emitter->lifetime; ++steps, t += kStep) {
      velocity = (velocity + g * kStep) * keep;
      path[steps + 1] = path[steps] + velocity * kStep;
      lo = glm::min(lo, path[steps + 1]);
      hi = glm::max(hi, path[steps + 1]);
    }
    path[kStepsAtOnce] = path[steps];
    // The cast for the box may come back empty, and then the general one serves. `cast` is a
    // reference, so `gathered` has to stay alive until the loop below is done.
    const engine::ParticlePhysics::Cast gathered = physics->castsWithin ? physics->castsWithin(lo, hi) : nullptr;
    const engine::ParticlePhysics::Cast& cast = gathered ? gathered : physics->segmentCast;
    // Segments are tried in flight order and the first hit ends the search, so a surface further
    // along cannot win.
    for (std::size_t i = 0; i < steps && !landing; ++i) landing = cast(path[i], path[i + 1], emitter->collidesWith);
  }
  if (!landing) {
    show(false);
    return;
  }
  transform().setPosition(landing->point + landing->normal * lift);
  show(true);
}

void PourMark::show(bool on) {
  // `shown_` starts true, so a first show(true) changes nothing: the renderers are expected to be
  // on in the scene.
  if (on == shown_) return;
  shown_ = on;
  for (engine::Renderer* r : gameObject().getComponentsInChildren<engine::Renderer>(true)) r->setEnabled(on);
}

void PourMark::registerType(engine::TypeRegistry& registry) {
  registry.add<PourMark>("PourMark").field("pour", &PourMark::pour).field("lift", &PourMark::lift);
}

}  // namespace game
