/*
 * Keeps a mesh's vertex arrays, bounds and revision in step, and lets the arrays be dropped and
 * made again. Code that edits the arrays is expected to finish with markChanged, which refreshes
 * the bounds, raises the revision and forgets the source, so a source has to be set after the last
 * edit. releaseArrays and ensureArrays then work as a pair around that source; the arrays come
 * back through takeArrays, which leaves bounds and revision alone.
 */
#include "engine/render/mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

void Mesh::markChanged() {
  source_ = nullptr;
  released_ = false;
  if (positions.empty()) {
    bounds_ = Bounds{};
  } else {
    bounds_.min = bounds_.max = positions.front();
    for (const Vec3& p : positions) {
      bounds_.min = glm::min(bounds_.min, p);
      bounds_.max = glm::max(bounds_.max, p);
    }
  }
  ++revision_;
}

void Mesh::releaseArrays() {
  if (!source_ || released_) return;
  // Counted before the swaps empty the indices; triangleCount and the check in ensureArrays rely
  // on it.
  releasedTriangles_ = indices.size() / 3;
  released_ = true;
  // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
  std::vector<Vec3>().swap(positions);
  std::vector<Vec3>().swap(normals);
  std::vector<Vec2>().swap(uvs);
  std::vector<Color>().swap(colors);
  std::vector<std::uint32_t>().swap(indices);
}

bool Mesh::ensureArrays() {
  if (!released_) return true;
  Mesh fresh;
  // A source that now yields another number of triangles is refused, and this mesh stays released.
  if (!source_ || !source_(fresh) || fresh.indices.size() / 3 != releasedTriangles_) return false;
  takeArrays(std::move(fresh));
  return true;
}

void Mesh::takeArrays(Mesh&& from) {
  positions = std::move(from.positions);
  normals = std::move(from.normals);
  uvs = std::move(from.uvs);
  colors = std::move(from.colors);
  indices = std::move(from.indices);
  released_ = false;
}

Mesh::Source remadeBy(std::function<std::shared_ptr<Mesh>()> make) {
  return [make = std::move(make)](Mesh& out) {
    const std::shared_ptr<Mesh> again = make();
    if (!again) return false;
    out.takeArrays(std::move(*again));
    return true;
  };
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), Vec3(0.0f));
  const std::size_t count = positions.size();
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // A triangle naming a vertex that is not there is skipped, as the renderer skips it.
    if (a >= count || b >= count || c >= count) continue;
    // The cross product is twice the triangle's area long, so larger triangles pull a shared
    // normal harder.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : kUp;
  }
}

void Mesh::append(const Mesh& other, const Mat4& m) {
  const auto base = static_cast<std::uint32_t>(positions.size());
  // Colours stay empty (all white) until a mesh with colours joins.
  const bool withColors = !colors.empty() || !other.colors.empty();
  if (colors.empty() && withColors) colors.assign(positions.size(), Color{});
  // The inverse transpose keeps normals at right angles to the surface under uneven scaling.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (std::size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(m * Vec4(other.positions[i], 1.0f)));
    normals.push_back(i < other.normals.size() ? glm::normalize(nm * other.normals[i]) : kUp);
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0.0f));
    if (withColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Color{});
  }
  for (std::uint32_t idx : other.indices) indices.push_back(base + idx);
  markChanged();
}

}  // namespace engine
