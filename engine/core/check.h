#pragma once
// Programmer errors at the engine's public face (a NaN pose, a negative mass, a layer that does
// not exist): they assert in debug builds, so the mistake stops the run where it was made, and
// in release builds the call is refused with one error line and the old value stays.
//
//   if (!acceptInput(std::isfinite(kg) && kg >= 0.0f, "RigidBody.setMass: negative or NaN mass")) return;

#include "engine/core/log.h"
#include "engine/core/math.h"

#include <cassert>
#include <cmath>
#include <string_view>

namespace engine {

/// True when `ok`; otherwise asserts (debug) or logs `what` as an error (release) and is false.
inline bool acceptInput(bool ok, std::string_view what) {
  if (ok) return true;
  Log::error(what);
  assert(false && "programmer error at the engine's interface (see the error line above)");
  return false;
}

inline bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace engine
