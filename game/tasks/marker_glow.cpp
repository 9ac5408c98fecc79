/*
 * Decides anew each frame whether the glow should be seen, from the state of the component it
 * follows, and touches the renderers only when the answer changes. While shown, it also stretches
 * the glow's height in a slow pulse. With nothing to follow, it is hidden in either mode.
 */
#include "game/tasks/marker_glow.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"

#include <cmath>
#include <numbers>

namespace game {

void MarkerGlow::start() {
  // Each pulse is computed from this stored scale, not from the current one, so swelling does not
  // build up from frame to frame.
  baseScale_ = transform().localScale();
  if (follows) return;
  if (engine::Transform* parent = transform().parent()) {
    engine::GameObject& marked = parent->gameObject();
    if (auto* r = marked.getComponent<engine::Renderer>()) follows = r;
    else if (auto* box = marked.getComponent<engine::BoxCollider>()) follows = box;
  }
}

void MarkerGlow::lateUpdate() {
  const bool on = whenUsed ? follows && follows->gameObject().activeInHierarchy() && !follows->enabled()
                           : follows && follows->isActiveAndEnabled();
  if (on != shown_) show(on);
  if (!on || pulseSeconds <= 0.0f) return;
  phase_ += world().time().deltaTime / pulseSeconds;
  // Keeps the phase in [0, 1) even after a long frame: 2.5 becomes 0.5.
  phase_ -= std::floor(phase_);
  // With pulseAmount 0.08 the factor is 1 at phase 0, 1.04 at 0.25 and 1.08 at 0.5, so the glow
  // never shrinks below its stored height.
  const float swell = 1.0f + pulseAmount * 0.5f * (1.0f - std::cos(static_cast<float>(phase_) * 2.0f * std::numbers::pi_v<float>));
  transform().setLocalScale({baseScale_.x, baseScale_.y * swell, baseScale_.z});
}

void MarkerGlow::show(bool on) {
  shown_ = on;
  for (engine::Renderer* r : gameObject().getComponentsInChildren<engine::Renderer>(true)) r->setEnabled(on);
}

void MarkerGlow::registerType(engine::TypeRegistry& registry) {
  registry.add<MarkerGlow>("MarkerGlow")
      .field("follows", &MarkerGlow::follows)
      .field("pulseSeconds", &MarkerGlow::pulseSeconds)
      .field("pulseAmount", &MarkerGlow::pulseAmount)
      .field("whenUsed", &MarkerGlow::whenUsed);
}

}  // namespace game
