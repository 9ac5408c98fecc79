#pragma once
// Triangle meshes as the game sees them: vertex arrays on the CPU side and an opaque GPU copy
// the renderer makes (and refreshes after markChanged) the first time it draws one.

#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;             ///< one per position
  std::vector<Vec2> uvs;                 ///< one per position (may be empty: all zero)
  std::vector<Color> colors;             ///< one per position, times the material's colour
                                         ///< (may be empty: all white)
  std::vector<std::uint32_t> indices;    ///< triangles; outward faces wind so that
                                         ///< cross(b - a, c - a) points out of the surface

  std::size_t triangleCount() const { return indices.size() / 3; }
  const Bounds& bounds() const { return bounds_; }
  /// Recomputes the bounds and tells the renderer to upload the arrays again.
  void markChanged();
  /// Smooth normals from the triangles (area weighted).
  void recalculateNormals();
  /// Appends another mesh transformed by m (normals by its rotation part).
  void append(const Mesh& other, const Mat4& m = Mat4(1.0f));

  std::uint64_t revision() const { return revision_; }
  std::shared_ptr<void> gpu;  ///< the renderer's copy (opaque here)
  std::uint64_t gpuRevision = 0;

 private:
  Bounds bounds_;
  std::uint64_t revision_ = 1;
};

}  // namespace engine
