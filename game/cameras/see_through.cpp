/*
 * Keeps one entry per fading part across frames, so a fade carries on from the opacity it had
 * reached. Call begin, then fade for each blocker, then end, once per frame: fade only marks or
 * adds entries, and end moves the opacities and swaps the materials.
 */
#include "game/cameras/see_through.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>

namespace game {

void SeeThrough::begin() {
  for (Entry& e : entries_) e.wanted = false;
}

void SeeThrough::fade(engine::GameObject& piece) {
  for (engine::MeshRenderer* part : piece.getComponentsInChildren<engine::MeshRenderer>()) fade(*part);
}

void SeeThrough::fade(engine::MeshRenderer& part) {
  for (Entry& e : entries_) {
    if (e.part.get() == &part) {
      e.wanted = true;
      return;
    }
  }
  if (!part.material) return;
  Entry e;
  e.part.reset(&part);
  e.original = part.material.shared();
  e.copy = std::make_shared<engine::Material>(*e.original);
  e.copy->name = e.original->name + " (see-through)";
  // Lit and blended as it was, so a faded wall still reads as the same wall.
  if (e.copy->shading != engine::Shading::Water) e.copy->shading = engine::Shading::Transparent;
  e.wanted = true;
  entries_.push_back(std::move(e));
}

// With alpha 0.25 and speed 4, frames of 0.05 s take the opacity from 1 to 0.8, 0.6, 0.4 and then
// 0.25, where it is clamped.
void SeeThrough::end(float dt) {
  const float step = speed * std::max(0.0f, dt);
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = *it;
    engine::MeshRenderer* part = e.part.get();
    if (!part) {
      it = entries_.erase(it);
      continue;
    }
    const float goal = e.wanted ? alpha : 1.0f;
    e.opacity = e.opacity < goal ? std::min(goal, e.opacity + step) : std::max(goal, e.opacity - step);
    // A wanted part can still be at 1, for example when dt is 0, so its entry must stay.
    if (e.opacity >= 1.0f && !e.wanted) {
      if (part->material.get() == e.copy.get()) part->setMaterial(e.original);
      it = entries_.erase(it);
      continue;
    }
    // Scales the original's own alpha: 0.8 at opacity 0.25 is drawn at 0.2.
    e.copy->color.a = e.original->color.a * e.opacity;
    if (part->material.get() != e.copy.get()) part->setMaterial(e.copy);
    ++it;
  }
}

void SeeThrough::clear() {
  for (Entry& e : entries_) {
    // A material set by other code since the last end is left in place.
    if (engine::MeshRenderer* part = e.part.get(); part && part->material.get() == e.copy.get()) part->setMaterial(e.original);
  }
  entries_.clear();
}

float SeeThrough::opacity(const engine::MeshRenderer& part) const {
  for (const Entry& e : entries_) {
    if (e.part.get() == &part) return e.opacity;
  }
  return 1.0f;
}

}  // namespace game
