// The sun's shadow map: which map a camera samples, and drawing the casters into it.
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

/// The middle of the shadow map's square: ahead of the camera, where most of what it sees lies.
Vec3 shadowCentre(const Camera& cam, const SceneUniforms& u) {
  return cam.transform().position() + cam.transform().forward() * (u.shadowDistance * 0.45f);
}
float shadowRadius(const SceneUniforms& u) { return u.shadowDistance * 0.6f; }

}  // namespace

// A draw that samples a map the renderer has not finished drawing makes the game's thread wait
// until everything queued before the map is drawn, on a software renderer the whole of the
// previous frame as well (3 ms of a 10 ms level frame). So a camera's pass samples the map drawn
// at the start of the frame before, long finished by then, and this frame's map is drawn for
// the next: the shadows of moving things trail by one frame. With no such map (the first frame,
// a cut to another camera, a jump of the view, a frame not drawn in between) the pass samples
// this frame's own and waits for it.
const RenderSystem::Impl::ShadowMap& RenderSystem::Impl::prepareShadows(const Camera& cam, const Mat4& viewProj,
                                                                        const SceneCollection& s, const SceneUniforms& u) {
  const Vec3 centre = shadowCentre(cam, u);
  const ShadowMap* previous = nullptr;
  for (const ShadowMap& map : shadowMaps) {
    if (map.frame + 1 == renderCalls && map.camera == &cam &&
        glm::distance(map.centre, centre) < 0.1f * shadowRadius(u)) {
      previous = &map;
    }
  }
  // This frame's map goes into the other one; without a previous map, into one no camera has
  // drawn this frame.
  ShadowMap& fresh = previous == &shadowMaps[0] || (!previous && shadowMaps[0].frame == renderCalls) ? shadowMaps[1]
                                                                                                      : shadowMaps[0];
  drawShadowMap(cam, viewProj, s, u, fresh);
  // When the driver is behind, the previous frame's map may still be in its queue: waiting for
  // that map alone is shorter than the wait a draw sampling it would start, which lasts until
  // everything queued is drawn (a tenth of a second at most, as for the frames in flight).
  if (previous && previous->drawn) glClientWaitSync(previous->drawn, GL_SYNC_FLUSH_COMMANDS_BIT, 100'000'000);
  return previous ? *previous : fresh;
}

void RenderSystem::Impl::drawShadowMap(const Camera& cam, const Mat4& viewProj, const SceneCollection& s,
                                       const SceneUniforms& u, ShadowMap& into) {
  const float radius = shadowRadius(u);
  const Vec3 centre = shadowCentre(cam, u);
  const Vec3 up = std::abs(u.toSun.y) > 0.99f ? kForward : kUp;
  const Mat4 view = glm::lookAt(centre + u.toSun * radius * 2.0f, centre, up);
  Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4.0f);
  // Snap to whole shadow texels so shadows do not shimmer as the camera moves.
  const float half = static_cast<float>(options.shadowMapSize) * 0.5f;
  const Vec4 origin = proj * view * Vec4(0.0f, 0.0f, 0.0f, 1.0f) * half;
  const Vec2 offset = (glm::round(Vec2(origin)) - Vec2(origin)) / half;
  proj[3][0] += offset.x;
  proj[3][1] += offset.y;
  const Mat4 lightViewProj = proj * view;

  // The map's square is laid around the view, so much of it lies beside what the camera sees:
  // casters whose shadow cannot fall into the view are left out.
  // Far meshes switch by the distance from this camera, as in its own pass.
  const Frustum lightFrustum(lightViewProj);
  const Frustum seen(viewProj);
  const Vec3 camPos = cam.transform().position();
  std::vector<DrawItem> casters;
  for (const DrawItem& d : s.items) {
    if (!d.castShadows) continue;
    if (d.material && d.material->blended()) continue;  // water and glass cast no shadow
    Mesh* drawn = meshSeenFrom(d, camPos, farScale());
    if (drawn && lightFrustum.sphereVisible(d.centre, d.radius) && seen.shadowMayEnter(d.centre, d.radius, u.toSun)) {
      casters.push_back(d);
      casters.back().mesh = drawn;
    }
  }
  // Faces turned away from the sun are left out, as in the camera's pass: the map keeps the
  // nearest faces, the ones towards the sun. On a software renderer that saves about a tenth
  // of the main thread's frame (it sets up every triangle drawn); double-sided surfaces keep
  // both faces. The light's view does not mirror like the camera's, so its winding is the
  // other way round.
  auto twoSided = [](const DrawItem& d) { return d.material && d.material->doubleSided; };
  std::sort(casters.begin(), casters.end(), [&](const DrawItem& a, const DrawItem& b) {
    return std::make_tuple(twoSided(a), a.mirrored, a.mesh) < std::make_tuple(twoSided(b), b.mirrored, b.mesh);
  });
  std::vector<float> matrices;
  matrices.reserve(casters.size() * 16);
  for (const DrawItem& d : casters) matrices.insert(matrices.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);

  into.lightViewProj = lightViewProj;
  into.camera = &cam;
  into.centre = centre;
  into.frame = renderCalls;
  glBindFramebuffer(GL_FRAMEBUFFER, into.fbo);
  glViewport(0, 0, options.shadowMapSize, options.shadowMapSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  shadow.use();
  glUniformMatrix4fv(shadow.loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(matrices.size() * sizeof(float)), matrices.data(), GL_STREAM_DRAW);
  for (std::size_t i = 0; i < casters.size();) {
    std::size_t j = i + 1;
    while (options.batching && j < casters.size() && casters[j].mesh == casters[i].mesh &&
           casters[j].mirrored == casters[i].mirrored && twoSided(casters[j]) == twoSided(casters[i])) {
      ++j;
    }
    if (twoSided(casters[i])) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glFrontFace(casters[i].mirrored ? GL_CW : GL_CCW);
    drawInstances(*casters[i].mesh, i, j - i);
    i = j;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  if (into.drawn) glDeleteSync(into.drawn);
  into.drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
}

}  // namespace engine
