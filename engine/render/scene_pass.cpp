// The 3D part of a frame: gather, cull, shadow map, sky, batched opaque draws, blended
// surfaces back to front, particles.
//
// Batching: renderers that share a mesh and a material become one instanced draw whose
// per-instance model matrices are streamed into one buffer per pass. On a phone (and on
// llvmpipe) draw calls cost far more than the matrices, so the stress scene of 2,000 objects
// built from a dozen meshes and materials costs a few dozen calls instead of 2,000.
#include "engine/render/render_impl.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace engine {
namespace {

struct Frustum {
  std::array<Vec4, 6> planes{};
  explicit Frustum(const Mat4& m) {
    const Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  bool sphereVisible(const Vec3& c, float r) const {
    for (const Vec4& p : planes) {
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    }
    return true;
  }
  /// Whether the shadow of a caster of these bounds, cast away from the sun, can fall anywhere
  /// inside: for every plane it is on the inner side, or the light carries its shadow inwards.
  /// Plane by plane, so it keeps a few casters whose shadow misses a corner and never drops one.
  bool shadowMayEnter(const Vec3& c, float r, const Vec3& toSun) const {
    for (const Vec4& p : planes) {
      if (glm::dot(Vec3(p), c) + p.w < -r && glm::dot(Vec3(p), toSun) >= 0.0f) return false;
    }
    return true;
  }
};

void setColor(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }
void setVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

std::optional<DrawItem> drawItemFor(const MeshRenderer& r) {
  Mesh* mesh = r.mesh.get();
  if (!mesh || mesh->indices.empty()) return std::nullopt;
  DrawItem d;
  d.mesh = mesh;
  Mesh* far = r.farMesh.get();
  d.farMesh = far && !far->indices.empty() ? far : nullptr;
  d.farDistance = r.farDistance;
  d.material = r.material.get();
  d.model = r.transform().localToWorld();
  const Bounds& b = mesh->bounds();
  d.centre = Vec3(d.model * Vec4(b.center(), 1.0f));
  const float scale = std::max({glm::length(Vec3(d.model[0])), glm::length(Vec3(d.model[1])), glm::length(Vec3(d.model[2]))});
  d.radius = glm::length(b.size()) * 0.5f * scale;
  d.layer = r.gameObject().layer();
  d.castShadows = r.castShadows;
  d.receiveShadows = r.receiveShadows;
  d.mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
  return d;
}

}  // namespace

// Walks the hierarchy depth first with an explicit stack. Roots and children are pushed in reverse
// so that they pop in their own order, which matters because the first enabled light and
// environment found are the ones used.
SceneCollection RenderSystem::Impl::collect(World& w) const {
  SceneCollection s;
  std::vector<GameObject*> stack;
  const auto roots = w.roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    // Skipping here also skips the children, since they are pushed further down.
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

// Turns the collected sun and environment into values for the shaders. Without an environment, the
// defaults of SceneUniforms apply.
SceneUniforms RenderSystem::Impl::sceneUniforms(const SceneCollection& s) const {
  SceneUniforms u = s.environment ? SceneUniforms{.env = RenderEnvironment(*s.environment)} : SceneUniforms{};
  if (s.sun) {
    // The light shines along its forward axis, so the direction towards the sun is the opposite
    // one.
    u.toSun = -glm::normalize(s.sun->transform().forward());
    u.sunColor = rgb(s.sun->color) * s.sun->intensity;
    u.shadows = s.sun->shadows;
    u.shadowStrength = glm::clamp(s.sun->shadowStrength, 0.0f, 1.0f);
    u.shadowDistance = std::max(5.0f, s.sun->shadowDistance);
  } else {
    // With no enabled light a fixed sun is used, and the shadow settings keep their SceneUniforms
    // defaults.
    u.toSun = -(quatFromEuler({50.0f, -30.0f, 0.0f}) * kForward);
    u.sunColor = Vec3(1.0f, 0.96f, 0.88f);
  }
  return u;
}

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
    Mesh* drawn = meshSeenFrom(d, camPos);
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

void RenderSystem::Impl::drawSky(const SceneUniforms& u, const Mat4& viewProj, const Vec3& camPos) {
  // At the far plane, after the opaque surfaces: only the pixels they left are drawn.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  sky.use();
  glUniformMatrix4fv(sky.loc("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
  setVec3(sky.loc("uSkyTop"), rgb(u.env.skyTop));
  setVec3(sky.loc("uSkyHorizon"), rgb(u.env.skyHorizon));
  setVec3(sky.loc("uGround"), rgb(u.env.groundColor));
  setVec3(sky.loc("uToSun"), u.toSun);
  setVec3(sky.loc("uSunColor"), u.sunColor);
  setVec3(sky.loc("uCamPos"), camPos);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
}

void RenderSystem::Impl::drawSurfaces(const std::vector<DrawItem>& items, std::size_t from, std::size_t to,
                                      std::size_t blendStart, const SceneUniforms& u, const Mat4& viewProj,
                                      const ShadowMap& sun, const Vec3& camPos) {
  // Water has a program of its own: the software renderer runs every branch of a shader for
  // every pixel, so one program for both would pay the water's waves on every wall and road.
  bool anyWater = false;
  for (std::size_t i = from; i < to && !anyWater; ++i) anyWater = items[i].material && items[i].material->shading == Shading::Water;
  const bool waterReady = anyWater && ready(water, "lit", "#define WATER 1\n");
  // So has what no shadow reaches (beyond the shadow map, or not receiving): it skips the
  // shadow lookups, a quarter of a pixel's cost.
  bool anyUnshadowed = false;
  for (std::size_t i = from; i < to && !anyUnshadowed; ++i) anyUnshadowed = !items[i].receiveShadows;
  const bool unshadowedReady = anyUnshadowed && ready(litUnshadowed, "lit", "#define NO_SUN_SHADOW 1\n");
  for (gl::Program* p : {&lit, &water, &litUnshadowed}) {
    if ((p == &water && !waterReady) || (p == &litUnshadowed && !unshadowedReady)) continue;
    p->use();
    glUniformMatrix4fv(p->loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(p->loc("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(sun.lightViewProj));
    glUniform1f(p->loc("uTime"), static_cast<float>(time));
    setVec3(p->loc("uToSun"), u.toSun);
    setVec3(p->loc("uSunColor"), u.sunColor);
    setVec3(p->loc("uAmbientSky"), rgb(u.env.ambientSky) * u.env.ambientIntensity * 1.6f);
    setVec3(p->loc("uAmbientGround"), rgb(u.env.ambientGround) * u.env.ambientIntensity * 1.6f);
    glUniform1f(p->loc("uShadowStrength"), u.shadowStrength);
    glUniform1f(p->loc("uShadowTexel"), 1.0f / static_cast<float>(options.shadowMapSize));
    setVec3(p->loc("uCamPos"), camPos);
    glUniform1i(p->loc("uFogOn"), u.env.fog ? 1 : 0);
    setVec3(p->loc("uFogColor"), rgb(u.env.fogColor));
    glUniform2f(p->loc("uFogRange"), u.env.fogStart, u.env.fogEnd);
    setVec3(p->loc("uSkyTop"), rgb(u.env.skyTop));
    setVec3(p->loc("uSkyHorizon"), rgb(u.env.skyHorizon));
    glUniform1i(p->loc("uTex"), 0);
    glUniform1i(p->loc("uShadowMap"), 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, sun.tex);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // engine meshes wind outward in left-handed space; the view mirrors Z
  static const Material kDefault;

  gl::Program* current = nullptr;
  bool anyBound = false;
  const Material* bound = nullptr;
  for (std::size_t i = from; i < to;) {
    const bool blendedRun = i >= blendStart;
    std::size_t j = i + 1;
    if (!blendedRun) {
      while (options.batching && j < std::min(blendStart, to) && sameBatch(items[j], items[i])) ++j;
    }
    const DrawItem& d = items[i];
    const Material& mat = d.material ? *d.material : kDefault;
    gl::Program* program = mat.shading == Shading::Water && waterReady ? &water
                           : !d.receiveShadows && unshadowedReady   ? &litUnshadowed
                                                                    : &lit;
    if (program != current) {
      program->use();
      current = program;
      anyBound = false;
    }
    gl::Program& p = *program;
    if (!anyBound || d.material != bound || blendedRun) {
      anyBound = true;
      bound = d.material;
      setColor(p.loc("uColor"), mat.color);
      setVec3(p.loc("uEmission"), rgb(mat.emission));
      glUniform1i(p.loc("uShading"), static_cast<int>(mat.shading));
      glUniform1f(p.loc("uSpecular"), mat.specular);
      glUniform2f(p.loc("uTiling"), mat.tiling.x, mat.tiling.y);
      glUniform1i(p.loc("uDoubleSided"), mat.doubleSided ? 1 : 0);
      Texture* tex = mat.texture ? mat.texture.get() : white.get();
      glBindTexture(GL_TEXTURE_2D, gl::textureFor(*tex, token));
      glUniform1i(p.loc("uHasTex"), mat.texture ? 1 : 0);
      if (mat.doubleSided || mat.shading == Shading::Water) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      if (mat.blended()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    glUniform1i(p.loc("uShadows"), d.receiveShadows ? 1 : 0);
    glFrontFace(d.mirrored ? GL_CCW : GL_CW);
    drawInstances(*d.mesh, i, j - i);
    i = j;
  }
  glDepthMask(GL_TRUE);
}

void RenderSystem::Impl::drawCamera(Camera& cam, const SceneCollection& s, const SceneUniforms& u) {
  const float targetWidth = static_cast<float>(targetW());
  const float targetHeight = static_cast<float>(targetH());
  const int vx = static_cast<int>(std::floor(cam.viewport.x * targetWidth));
  const int vy = static_cast<int>(std::floor(cam.viewport.y * targetHeight));
  const int vw = std::max(1, static_cast<int>(std::round(cam.viewport.z * targetWidth)));
  const int vh = std::max(1, static_cast<int>(std::round(cam.viewport.w * targetHeight)));
  const Mat4 view = cam.viewMatrix();
  const Mat4 proj = cam.projectionMatrix(static_cast<float>(vw) / static_cast<float>(vh));
  const Mat4 viewProj = proj * view;
  const Vec3 camPos = cam.transform().position();
  const Frustum frustum(viewProj);

  const bool shadowsOn = u.shadows && shadowMaps[0].fbo != 0 && !s.items.empty() && ready(shadow, "shadow");
  // Without shadows nothing samples the map bound; a depth texture stays bound all the same.
  const ShadowMap& sun = shadowsOn ? prepareShadows(cam, viewProj, s, u) : shadowMaps[0];
  const Mat4 lightViewProj = shadowsOn ? sun.lightViewProj : Mat4(1.0f);

  clearTargetsOnce();
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (cam.clearFlags == CameraClear::SolidColor) {
    glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  // Gather what this camera sees, each item with the mesh it draws at this distance (batches
  // key on that mesh). receiveShadows becomes whether the sun's shadow can fall on the item in
  // this view: the shadow map is drawn and the item's bounds reach into it.
  const Frustum shadowed(lightViewProj);
  std::vector<DrawItem> items;
  items.reserve(s.items.size());
  for (const DrawItem& d : s.items) {
    if (!cam.cullingMask.contains(d.layer) || !frustum.sphereVisible(d.centre, d.radius)) continue;
    Mesh* drawn = meshSeenFrom(d, camPos);
    if (!drawn) continue;
    items.push_back(d);
    items.back().mesh = drawn;
    items.back().receiveShadows = d.receiveShadows && shadowsOn && shadowed.sphereVisible(d.centre, d.radius);
    // Opaque: the nearest point of the bounds (front to back); see-through: the centre (back to front).
    const float toCentre = glm::distance(d.centre, camPos);
    items.back().sortKey = d.material && d.material->blended() ? toCentre : std::max(0.0f, toCentre - d.radius);
  }
  stats.renderers += static_cast<int>(items.size());
  auto isBlended = [](const DrawItem& d) { return d.material && d.material->blended(); };
  auto firstBlended = std::stable_partition(items.begin(), items.end(), [&](const DrawItem& d) { return !isBlended(d); });
  std::sort(items.begin(), firstBlended, [](const DrawItem& a, const DrawItem& b) {
    return std::tie(a.material, a.mesh, a.receiveShadows, a.mirrored) <
           std::tie(b.material, b.mesh, b.receiveShadows, b.mirrored);
  });
  orderBatchesNearFirst(items.begin(), firstBlended);
  std::sort(firstBlended, items.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey > b.sortKey; });
  const std::size_t blendStart = static_cast<std::size_t>(firstBlended - items.begin());

  std::vector<float> matrices;
  matrices.reserve(items.size() * 16);
  for (const DrawItem& d : items) matrices.insert(matrices.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(matrices.size() * sizeof(float)), matrices.data(), GL_STREAM_DRAW);

  // Opaque surfaces, the sky only where they left the far plane, then see-through ones over both:
  // a software renderer shades each covered pixel once instead of the whole sky under them.
  const bool litReady = !items.empty() && ready(lit, "lit");
  if (litReady) drawSurfaces(items, 0, blendStart, blendStart, u, viewProj, sun, camPos);
  if (cam.clearFlags == CameraClear::Sky && ready(sky, "sky")) drawSky(u, viewProj, camPos);
  if (litReady && blendStart < items.size()) {
    drawSurfaces(items, blendStart, items.size(), blendStart, u, viewProj, sun, camPos);
  }
  glDisable(GL_CULL_FACE);
  drawParticles(s, viewProj, cam, u);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Draws count copies of a mesh using the matrices from index first onwards in instanceVbo, which
// the caller must have filled. The start is set as a byte offset on the attributes, 64 bytes per
// matrix, so first = 3 begins at byte 192. A mesh without GPU data is skipped and not counted.
void RenderSystem::Impl::drawInstances(Mesh& mesh, std::size_t first, std::size_t count) {
  gl::GpuMesh* g = gl::meshFor(mesh, token, instanceVbo);
  if (!g) return;
  glBindVertexArray(g->vao);
  gl::bindInstanceMatrices(instanceVbo, first * sizeof(float) * 16);
  glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(count) * g->indexCount / 3;
}

// Builds camera-facing quads on the CPU for the emitters this camera can see, then issues one draw
// per emitter, as texture and blending can change between them.
void RenderSystem::Impl::drawParticles(const SceneCollection& s, const Mat4& viewProj, const Camera& cam,
                                       const SceneUniforms& u) {
  std::size_t total = 0;
  for (const ParticleEmitter* e : s.emitters) {
    if (cam.cullingMask.contains(e->gameObject().layer())) total += e->particleCount();
  }
  if (total == 0 || !ready(particle, "particle")) return;
  if (total > particleQuadCapacity) {
    // Grows at least twofold so that a slowly rising count does not rebuild the indices every
    // frame: from 1000 quads, a need for 1200 gives 2000. The index pattern depends on the quad
    // number alone, so it can be reused until then.
    particleQuadCapacity = std::max<std::size_t>(total, particleQuadCapacity * 2);
    std::vector<std::uint32_t> idx;
    idx.reserve(particleQuadCapacity * 6);
    for (std::uint32_t q = 0; q < particleQuadCapacity; ++q) {
      const std::uint32_t b = q * 4;
      idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // The element buffer binding is stored in the vertex array, so the array has to be bound
    // first.
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }
  const Vec3 right = cam.transform().right();
  const Vec3 up = cam.transform().up();
  const Vec3 camPos = cam.transform().position();
  struct Run {
    const ParticleEmitter* emitter;
    std::size_t first;
    std::size_t count;
  };
  std::vector<Run> runs;
  std::vector<float> verts;
  // Four corners of nine floats each: position, texture coordinates and colour.
  verts.reserve(total * 36);
  std::size_t quads = 0;
  for (const ParticleEmitter* e : s.emitters) {
    if (!cam.cullingMask.contains(e->gameObject().layer()) || e->particleCount() == 0) continue;
    const std::size_t first = quads;
    const Transform& t = e->transform();
    for (const Particle& p : e->particles()) {
      // Particles in local space are placed through the emitter's transform at draw time and so
      // follow it; world-space ones stay where they are.
      const Vec3 pos = e->worldSpace ? p.position : t.transformPoint(p.position);
      const float half = e->sizeAt(p) * 0.5f;
      const float a = glm::radians(p.spin);
      // Turns the camera's right and up axes by the spin angle, which is in degrees. At 90 the
      // quad's right edge points along the camera's up.
      const Vec3 r = (right * std::cos(a) + up * std::sin(a)) * half;
      const Vec3 v = (up * std::cos(a) - right * std::sin(a)) * half;
      const Color c = e->colorAt(p);
      const Vec3 corners[4] = {pos - r - v, pos + r - v, pos + r + v, pos - r + v};
      const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      for (int k = 0; k < 4; ++k) {
        verts.insert(verts.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a});
      }
      ++quads;
    }
    runs.push_back({e, first, quads - first});
  }
  stats.particles += static_cast<int>(quads);
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
  particle.use();
  glUniformMatrix4fv(particle.loc("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  setVec3(particle.loc("uCamPos"), camPos);
  glUniform1i(particle.loc("uFogOn"), u.env.fog ? 1 : 0);
  setVec3(particle.loc("uFogColor"), rgb(u.env.fogColor));
  glUniform2f(particle.loc("uFogRange"), u.env.fogStart, u.env.fogEnd);
  glUniform1i(particle.loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (const Run& run : runs) {
    Texture* tex = run.emitter->texture ? run.emitter->texture.get() : particleDefault.get();
    glBindTexture(GL_TEXTURE_2D, gl::textureFor(*tex, token));
    if (run.emitter->additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The offset is in bytes, six 4-byte indices per quad, so a run starting at quad 100 begins at
    // byte 2400. The indices already count from the start of the whole vertex buffer, so no base
    // vertex is needed.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.first * 6 * sizeof(std::uint32_t)));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
}

}  // namespace engine
