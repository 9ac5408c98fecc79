// Particles: drawn after the surfaces, blended, facing the camera.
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

// Builds one vertex stream from the particles of all emitters the camera's mask lets through, then
// draws each emitter's slice of it with its own texture and blending. Positions are already in
// world space when uploaded, so one view-projection matrix serves them all.
void RenderSystem::Impl::drawParticles(const SceneCollection& s, const Mat4& viewProj, const Camera& cam,
                                       const SceneUniforms& u) {
  // This count sizes the index buffer, so its layer test must agree with the one in the filling
  // loop below; otherwise quads could outnumber the indices.
  std::size_t total = 0;
  for (const ParticleEmitter* e : s.emitters) {
    if (cam.cullingMask.contains(e->gameObject().layer())) total += e->particleCount();
  }
  if (total == 0 || !ready(particle, "particle")) return;
  // The indices depend only on a quad's number (quad 2 uses 8, 9, 10 and 8, 10, 11), so they are
  // rebuilt only on growth, which at least doubles the capacity.
  if (total > particleQuadCapacity) {
    particleQuadCapacity = std::max<std::size_t>(total, particleQuadCapacity * 2);
    std::vector<std::uint32_t> idx;
    idx.reserve(particleQuadCapacity * 6);
    for (std::uint32_t q = 0; q < particleQuadCapacity; ++q) {
      const std::uint32_t b = q * 4;
      idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    // The index buffer binding belongs to the bound vertex array, so the array has to be bound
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
  // Four corners of nine floats each: position, texture coordinates, colour.
  verts.reserve(total * 36);
  std::size_t quads = 0;
  for (const ParticleEmitter* e : s.emitters) {
    if (!cam.cullingMask.contains(e->gameObject().layer()) || e->particleCount() == 0) continue;
    const std::size_t first = quads;
    const Transform& t = e->transform();
    for (const Particle& p : e->particles()) {
      const Vec3 pos = e->worldSpace ? p.position : t.transformPoint(p.position);
      const float half = e->sizeAt(p) * 0.5f;
      const float a = glm::radians(p.spin);
      // The camera's axes turned by the spin within the view plane: at 0 degrees r points right
      // and v up, at 90 degrees r points up and v left.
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
  // Particles are still hidden by nearer surfaces, but write no depth, so a quad's transparent
  // edges do not cut holes in those drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (const Run& run : runs) {
    Texture* tex = run.emitter->texture ? run.emitter->texture.get() : particleDefault.get();
    glBindTexture(GL_TEXTURE_2D, gl::textureFor(*tex, token));
    // Additive adds colour times alpha and keeps the target's alpha: 0.4 at alpha 0.5 over 0.5
    // gives 0.7, where ordinary blending gives 0.45.
    if (run.emitter->additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The offset is in bytes: a run starting at quad 10 begins at 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.first * 6 * sizeof(std::uint32_t)));
    ++stats.drawCalls;
  }
  // Depth writes must come back on, since later depth clears and opaque draws depend on the mask.
  glDepthMask(GL_TRUE);
}

}  // namespace engine
