#pragma once
// The 3D part of a frame, drawn by the render system's passes, one file each: gathering and
// culling what the cameras see (scene_collect.cpp), the sun's shadow map (shadow_pass.cpp), the
// sky and the surfaces of a camera's view (camera_pass.cpp), and particles (particle_pass.cpp).
// This header holds what they share; it is internal to engine/render.
//
// Batching: renderers that share a mesh and a material become one instanced draw whose
// per-instance model matrices are streamed into one buffer per pass. On a phone (and on
// llvmpipe) draw calls cost far more than the matrices, so the stress scene of 2,000 objects
// built from a dozen meshes and materials costs a few dozen calls instead of 2,000.

#include "engine/render/render_impl.h"

#include <array>

namespace engine::scene_pass {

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

inline void setColor(GLint loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }
inline void setVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
inline Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace engine::scene_pass
