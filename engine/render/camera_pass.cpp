// A camera's view: the sky, then opaque surfaces in instanced batches, then blended surfaces
// back to front.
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
  // So has what no shadow reaches (beyond the shadow map, or not receiving): it skips the
  // shadow lookups, a quarter of a pixel's cost. And what has no texture skips the texture
  // lookup, which that renderer makes whether the material has a texture or not.
  auto isWater = [](const DrawItem& d) { return d.material && d.material->shading == Shading::Water; };
  auto untextured = [&](const DrawItem& d) { return !isWater(d) && !(d.material && d.material->texture); };
  bool anyWater = false, anyUnshadowed = false, anyPlain = false, anyPlainUnshadowed = false;
  for (std::size_t i = from; i < to; ++i) {
    const DrawItem& d = items[i];
    anyWater = anyWater || isWater(d);
    anyUnshadowed = anyUnshadowed || (!d.receiveShadows && !untextured(d));
    anyPlain = anyPlain || (d.receiveShadows && untextured(d));
    anyPlainUnshadowed = anyPlainUnshadowed || (!d.receiveShadows && untextured(d));
  }
  const bool waterReady = anyWater && ready(water, "lit", "#define WATER 1\n");
  const bool unshadowedReady = anyUnshadowed && ready(litUnshadowed, "lit", "#define NO_SUN_SHADOW 1\n");
  const bool plainReady = anyPlain && ready(litPlain, "lit", "#define NO_TEXTURE 1\n");
  const bool plainUnshadowedReady =
      anyPlainUnshadowed && ready(litPlainUnshadowed, "lit", "#define NO_SUN_SHADOW 1\n#define NO_TEXTURE 1\n");
  // The program an item draws with: its own variant where that built, else the full one.
  auto programFor = [&](const DrawItem& d) -> gl::Program* {
    if (isWater(d)) return waterReady ? &water : &lit;
    if (untextured(d)) {
      if (!d.receiveShadows && plainUnshadowedReady) return &litPlainUnshadowed;
      if (d.receiveShadows && plainReady) return &litPlain;
    }
    return !d.receiveShadows && unshadowedReady ? &litUnshadowed : &lit;
  };
  const std::pair<gl::Program*, bool> programs[] = {{&lit, true},
                                                    {&water, waterReady},
                                                    {&litUnshadowed, unshadowedReady},
                                                    {&litPlain, plainReady},
                                                    {&litPlainUnshadowed, plainUnshadowedReady}};
  for (const auto& [p, built] : programs) {
    if (!built) continue;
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
    gl::Program* program = programFor(d);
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
    Mesh* drawn = meshSeenFrom(d, camPos, farScale());
    if (!drawn) continue;
    items.push_back(d);
    items.back().order = static_cast<int>(items.size());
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
    return std::tie(a.material, a.mesh, a.receiveShadows, a.mirrored, a.order) <
           std::tie(b.material, b.mesh, b.receiveShadows, b.mirrored, b.order);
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

void RenderSystem::Impl::drawInstances(Mesh& mesh, std::size_t first, std::size_t count) {
  gl::GpuMesh* g = gl::meshFor(mesh, token, instanceVbo);
  if (!g) return;
  glBindVertexArray(g->vao);
  gl::bindInstanceMatrices(instanceVbo, first * sizeof(float) * 16);
  glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(count) * g->indexCount / 3;
}

}  // namespace engine
