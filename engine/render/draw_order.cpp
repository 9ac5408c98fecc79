#include "engine/render/draw_order.h"

#include <algorithm>

namespace engine {

Mesh* meshSeenFrom(const DrawItem& d, const Vec3& camPos, float farScale) {
  if (d.farDistance <= 0.0f) return d.mesh;
  const Vec3 off = d.centre - camPos;
  const float far = d.farDistance * farScale;
  return glm::dot(off, off) > far * far ? d.farMesh : d.mesh;
}

bool sameBatch(const DrawItem& a, const DrawItem& b) {
  return a.material == b.material && a.mesh == b.mesh && a.receiveShadows == b.receiveShadows && a.mirrored == b.mirrored;
}

void orderBatchesNearFirst(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last) {
  struct Run {
    std::vector<DrawItem>::iterator begin, end;
    float nearest;
  };
  std::vector<Run> runs;
  for (auto it = first; it != last;) {
    Run r{it, it, it->sortKey};
    while (r.end != last && sameBatch(*r.end, *it)) r.nearest = std::min(r.nearest, (r.end++)->sortKey);
    runs.push_back(r);
    it = r.end;
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
  std::vector<DrawItem> ordered;
  ordered.reserve(static_cast<std::size_t>(last - first));
  for (const Run& r : runs) ordered.insert(ordered.end(), r.begin, r.end);
  std::copy(ordered.begin(), ordered.end(), first);
}

}  // namespace engine
