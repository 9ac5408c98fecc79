#pragma once
// Triangle meshes as the game sees them: vertex arrays on the CPU side and an opaque GPU copy
// the renderer makes (and refreshes after markChanged) the first time it draws one. A mesh with
// a source (a model file, a shape made from numbers) lets its arrays go once uploaded and has
// them made again when they are needed (a new GL context).

#include "engine/core/math.h"

#include <cstdint>
#include <functional>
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

  std::size_t triangleCount() const { return released_ ? releasedTriangles_ : indices.size() / 3; }
  const Bounds& bounds() const { return bounds_; }
  /// Recomputes the bounds and tells the renderer to upload the arrays again. New arrays are
  /// not the source's: it is forgotten.
  void markChanged();

  /// Fills a mesh's arrays as they were when the source was given (reads its model file again,
  /// makes its shape again); false when it cannot.
  using Source = std::function<bool(Mesh&)>;
  void setSource(Source source) { source_ = std::move(source); }
  bool hasSource() const { return static_cast<bool>(source_); }
  /// Frees the arrays if the source can make them again; bounds and triangle count stay.
  void releaseArrays();
  /// Makes released arrays again from the source; false when they are not there after.
  bool ensureArrays();
  /// Whether the arrays are in memory (not let go).
  bool arraysHeld() const { return !released_; }
  /// Moves another mesh's arrays into this one (a source's fresh copy), keeping name and bounds.
  void takeArrays(Mesh&& from);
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
  Source source_;
  bool released_ = false;
  std::size_t releasedTriangles_ = 0;
};

/// A source that makes the mesh again with `make` (a shape built from its numbers).
Mesh::Source remadeBy(std::function<std::shared_ptr<Mesh>()> make);

}  // namespace engine
