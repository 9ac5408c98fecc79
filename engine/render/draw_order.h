#pragma once
// What the camera and shadow passes draw, and the order the camera pass draws opaque surfaces in.
// No GL here: the passes' source files share it through render_impl.h, tests include it alone.

#include "engine/core/math.h"

#include <vector>

namespace engine {

class Mesh;
class Material;

/// One mesh renderer as the passes draw it, placed in the world once per frame.
struct DrawItem {
  Mesh* mesh = nullptr;     ///< the near mesh; a pass draws meshSeenFrom() instead
  Mesh* farMesh = nullptr;  ///< nullptr: nothing beyond farDistance
  float farDistance = 0.0f; ///< 0: the near mesh at any distance
  Material* material = nullptr;
  Mat4 model{1.0f};
  Vec3 centre{0.0f};
  float radius = 0.0f;
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  bool mirrored = false;  // negative scale on an odd number of axes turns the winding round
  float sortKey = 0.0f;
  int order = 0;  ///< the place the pass gathered it in: ties go by it, never by where things sit in memory
};

/// The mesh a camera at camPos draws for the item (and casts its shadow with): the near mesh
/// up to farDistance from the bounds' centre, the far mesh beyond; nullptr when that is nothing.
/// A 3D view drawn at a fraction of the window's resolution passes that fraction as farScale:
/// a far version stands in where the near one's detail is a few pixels across, and with half
/// the pixels that is at half the distance.
Mesh* meshSeenFrom(const DrawItem& d, const Vec3& camPos, float farScale = 1.0f);

/// Items that one instanced draw can cover: same mesh, material, shadowing and winding.
bool sameBatch(const DrawItem& a, const DrawItem& b);

/// Reorders opaque items already sorted by batch key so that whole batches go nearest first:
/// each run of one batch keeps together, and runs are ordered by their nearest item's sortKey,
/// ties by the first `order` in the run. Nearer surfaces then hide farther ones before those are
/// shaded, and surfaces in one plane (a patch on a road) win the depth test the same way in
/// every run, whatever addresses the batch key's pointers had.
void orderBatchesNearFirst(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last);

}  // namespace engine
