/*
 * Picks each item's mesh by distance, decides which items can share one instanced draw, and puts
 * the nearest batches first. The mesh must be chosen before grouping, because sameBatch compares
 * it. Items of one batch must already be adjacent when the batches are ordered, or they form
 * separate runs.
 */
#include "engine/render/draw_order.h"

#include <algorithm>

namespace engine {

Mesh* meshSeenFrom(const DrawItem& d, const Vec3& camPos, float farScale) {
  if (d.farDistance <= 0.0f) return d.mesh;
  const Vec3 off = d.centre - camPos;
  const float far = d.farDistance * farScale;
  // Compares squares to avoid a root: distance 50 at scale 2 switches beyond 100, and exactly 100
  // keeps the near mesh.
  return glm::dot(off, off) > far * far ? d.farMesh : d.mesh;
}

bool sameBatch(const DrawItem& a, const DrawItem& b) {
  return a.material == b.material && a.mesh == b.mesh && a.receiveShadows == b.receiveShadows && a.mirrored == b.mirrored;
}

void orderBatchesNearFirst(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last) {
  struct Run {
    std::vector<DrawItem>::iterator begin, end;
    float nearest;
    int firstOrder;
  };
  std::vector<Run> runs;
  for (auto it = first; it != last;) {
    Run r{it, it, it->sortKey, it->order};
    for (; r.end != last && sameBatch(*r.end, *it); ++r.end) {
      r.nearest = std::min(r.nearest, r.end->sortKey);
      r.firstOrder = std::min(r.firstOrder, r.end->order);
    }
    runs.push_back(r);
    it = r.end;
  }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
    // The tie-break keeps the order repeatable, since std::sort may swap equal runs.
    return a.nearest != b.nearest ? a.nearest < b.nearest : a.firstOrder < b.firstOrder;
  });
  // The runs point into the range itself, so writing in place would overwrite runs not yet copied.
  std::vector<DrawItem> ordered;
  ordered.reserve(static_cast<std::size_t>(last - first));
  for (const Run& r : runs) ordered.insert(ordered.end(), r.begin, r.end);
  std::copy(ordered.begin(), ordered.end(), first);
}

}  // namespace engine
