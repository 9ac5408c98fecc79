// The camera pass's opaque order: batches stay whole and go nearest first, ties in the order
// the pass gathered them (not by the batch key's pointers, which follow the heap's layout);
// which mesh a pass draws at a distance.
#include "engine/render/draw_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(DrawOrder, WholeBatchesGoNearestFirstByTheirNearestItem) {
  // Three meshes stand for three batches (the pointers are only compared).
  engine::Mesh* a = reinterpret_cast<engine::Mesh*>(0x10);
  engine::Mesh* b = reinterpret_cast<engine::Mesh*>(0x20);
  engine::Mesh* c = reinterpret_cast<engine::Mesh*>(0x30);
  struct Case {
    const char* what;
    std::vector<std::pair<engine::Mesh*, float>> in;  // sorted by batch, with sortKeys
    std::vector<int> order;                          // gathered order; empty: as listed
    std::string expected;                            // batch letters and keys after
  };
  const Case cases[] = {
      {"runs by their nearest item", {{a, 30}, {a, 5}, {b, 10}, {c, 1}}, {}, "c1 a30 a5 b10"},
      {"ties keep their order", {{a, 4}, {b, 4}, {c, 2}}, {}, "c2 a4 b4"},
      {"ties go by the gathered order", {{a, 0}, {a, 6}, {b, 0}}, {5, 2, 3}, "a0 a6 b0"},
      {"ties go by the gathered order, not the pointers", {{a, 0}, {b, 0}, {c, 0}}, {7, 1, 4}, "b0 c0 a0"},
      {"already in order", {{a, 1}, {b, 2}, {b, 9}}, {}, "a1 b2 b9"},
      {"one batch", {{a, 7}, {a, 3}}, {}, "a7 a3"},
      {"nothing", {}, {}, ""},
  };
  for (const Case& k : cases) {
    std::vector<engine::DrawItem> items;
    for (const auto& [mesh, key] : k.in) {
      engine::DrawItem d;
      d.mesh = mesh;
      d.sortKey = key;
      d.order = k.order.empty() ? static_cast<int>(items.size()) : k.order[items.size()];
      items.push_back(d);
    }
    engine::orderBatchesNearFirst(items.begin(), items.end());
    std::string got;
    for (const engine::DrawItem& d : items) {
      if (!got.empty()) got += ' ';
      got += static_cast<char>('a' + (reinterpret_cast<std::uintptr_t>(d.mesh) >> 4) - 1);
      got += std::to_string(static_cast<int>(d.sortKey));
    }
    EXPECT_EQ(got, k.expected) << k.what;
  }
}

TEST(DrawOrder, FarMeshesTakeOverAtTheirDistanceTimesTheViewsScale) {
  engine::Mesh* nearMesh = reinterpret_cast<engine::Mesh*>(0x10);
  engine::Mesh* farMesh = reinterpret_cast<engine::Mesh*>(0x20);
  struct Case {
    const char* what;
    float distance, farDistance;
    bool hasFar;
    float farScale;
    engine::Mesh* expected;
  };
  const Case cases[] = {
      {"full size, inside the far distance", 50.0f, 70.0f, true, 1.0f, nearMesh},
      {"full size, beyond it", 80.0f, 70.0f, true, 1.0f, farMesh},
      {"half size: half the distance", 50.0f, 70.0f, true, 0.5f, farMesh},
      {"half size, nearer than that", 30.0f, 70.0f, true, 0.5f, nearMesh},
      {"half size, no far mesh: nothing", 50.0f, 70.0f, false, 0.5f, nullptr},
      {"no far distance: the near mesh anywhere", 500.0f, 0.0f, false, 0.25f, nearMesh},
  };
  for (const Case& c : cases) {
    engine::DrawItem d;
    d.mesh = nearMesh;
    d.farMesh = c.hasFar ? farMesh : nullptr;
    d.farDistance = c.farDistance;
    d.centre = {0.0f, 0.0f, c.distance};
    EXPECT_EQ(engine::meshSeenFrom(d, engine::Vec3(0.0f), c.farScale), c.expected) << c.what;
  }
}

}  // namespace
