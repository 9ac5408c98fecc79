// Gathering a frame: the renderers each camera may draw, as draw items, and the scene-wide
// uniforms (sun, sky, fog) the passes share.
#include "engine/render/scene_pass.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

using namespace scene_pass;

namespace {

// Turns a renderer into a self-contained draw item, or nothing when there is no mesh or no
// triangle to draw. Mesh and material are raw pointers, so an item must not outlive the renderer's
// hold on them; the material may be null.
std::optional<DrawItem> drawItemFor(const MeshRenderer& r) {
  Mesh* mesh = r.mesh.get();
  if (!mesh || mesh->triangleCount() == 0) return std::nullopt;
  DrawItem d;
  d.mesh = mesh;
  Mesh* far = r.farMesh.get();
  d.farMesh = far && far->triangleCount() > 0 ? far : nullptr;
  d.farDistance = r.farDistance;
  d.material = r.material.get();
  d.model = r.transform().localToWorld();
  const Bounds& b = mesh->bounds();
  d.centre = Vec3(d.model * Vec4(b.center(), 1.0f));
  // The sphere takes half the diagonal of the bounds times the largest axis scale. Bounds of 2 x 2
  // x 1 have a diagonal of 3, so with scale (1, 1, 2) the radius is 1.5 * 2 = 3.
  const float scale = std::max({glm::length(Vec3(d.model[0])), glm::length(Vec3(d.model[1])), glm::length(Vec3(d.model[2]))});
  d.radius = glm::length(b.size()) * 0.5f * scale;
  d.layer = r.gameObject().layer();
  d.castShadows = r.castShadows;
  d.receiveShadows = r.receiveShadows;
  // An odd number of negative scales flips the triangles' winding: (-1, 1, 1) gives a negative
  // determinant, (-1, -1, 1) a positive one.
  d.mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
  return d;
}

}  // namespace

// Walks the hierarchy depth first with its own stack, parents before children. The result points
// into the world, so it holds only while those objects exist.
SceneCollection RenderSystem::Impl::collect(World& w) const {
  SceneCollection s;
  std::vector<GameObject*> stack;
  const auto roots = w.roots();
  // Pushed in reverse so that the first root is popped first; the children below are handled
  // alike. This order decides which light and environment win.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    // Skipping here also leaves out the whole subtree, since its children are never pushed.
    if (!go->activeInHierarchy()) continue;
    for (const auto& c : go->components()) {
      if (c->destroyRequested()) continue;
      Component* comp = c.get();
      if (auto* r = dynamic_cast<MeshRenderer*>(comp)) {
        if (!r->enabled()) continue;
        if (auto d = drawItemFor(*r)) s.items.push_back(*d);
      } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
        if (cam->enabled()) s.cameras.push_back(cam);
      } else if (auto* e = dynamic_cast<ParticleEmitter*>(comp)) {
        if (e->enabled()) s.emitters.push_back(e);
      } else if (auto* l = dynamic_cast<Light*>(comp)) {
        // The first enabled light met becomes the sun; later ones are ignored.
        if (l->enabled() && !s.sun) s.sun = l;
      } else if (auto* env = dynamic_cast<RenderEnvironment*>(comp)) {
        if (env->enabled() && !s.environment) s.environment = env;
      }
    }
    const auto& kids = go->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return s;
}

SceneUniforms RenderSystem::Impl::sceneUniforms(const SceneCollection& s) const {
  SceneUniforms u = s.environment ? SceneUniforms{.env = RenderEnvironment(*s.environment)} : SceneUniforms{};
  if (s.sun) {
    // The light shines along its forward axis, so the direction towards the sun is the opposite.
    u.toSun = -glm::normalize(s.sun->transform().forward());
    u.sunColor = rgb(s.sun->color) * s.sun->intensity;
    u.shadows = s.sun->shadows;
    u.shadowStrength = glm::clamp(s.sun->shadowStrength, 0.0f, 1.0f);
    u.shadowDistance = std::max(5.0f, s.sun->shadowDistance);
  } else {
    // Without a light a fixed, slightly warm sun is used, and the shadow settings keep their
    // defaults.
    u.toSun = -(quatFromEuler({50.0f, -30.0f, 0.0f}) * kForward);
    u.sunColor = Vec3(1.0f, 0.96f, 0.88f);
  }
  return u;
}

}  // namespace engine
