#include "engine/render/mesh_primitives.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <functional>
#include <map>
#include <utility>

namespace {

using engine::Mesh;
using engine::Vec3;

// Every edge of a closed surface is shared by exactly two triangles, once in each direction.
bool isClosed(const Mesh& m) {
  // Vertices are split along seams and hard edges, so weld by position first.
  std::map<std::tuple<int, int, int>, int> weld;
  // Maps each vertex to the number of its welded position, so that edges can be compared across
  // seams.
  std::vector<int> id(m.positions.size());
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    // Rounding to a grid of 0.0001 units lets copies of a corner that differ by float error share
    // one key.
    const Vec3 p = m.positions[i] * 10000.0f;
    const auto key = std::make_tuple(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
                                     static_cast<int>(std::lround(p.z)));
    // The map's size is read before the insertion, so new positions are numbered 0, 1, 2 and so
    // on. For a known position emplace inserts nothing and returns the existing entry, whose
    // number is reused.
    id[i] = weld.emplace(key, static_cast<int>(weld.size())).first->second;
  }
  std::map<std::pair<int, int>, int> edges;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const int a = id[m.indices[t + k]], b = id[m.indices[t + (k + 1) % 3]];
      // An edge whose ends weld to one point has no length, as where a triangle collapses at a
      // pole, and would have no proper partner.
      if (a != b) ++edges[{a, b}];
    }
  }
  for (const auto& [e, n] : edges) {
    const auto back = edges.find({e.second, e.first});
    // A count above one means two triangles run along the edge in the same direction, so one is
    // flipped or doubled. A missing reverse edge means a hole.
    if (n != 1 || back == edges.end() || back->second != 1) return false;
  }
  // A mesh without edges would pass the loop untested, so it counts as not closed.
  return !edges.empty();
}

// The closed flag sets the expected isClosed result and also picks which facing test the triangles
// get.
struct PrimitiveCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vec3 min;
  Vec3 max;
  bool closed;
};

TEST(MeshPrimitives, FitTheirDocumentedBoxAndFaceOutward) {
  const PrimitiveCase cases[] = {
      {"box", [] { return engine::makeBox(); }, Vec3(-0.5f), Vec3(0.5f), true},
      {"sphere", [] { return engine::makeSphere(); }, Vec3(-0.5f), Vec3(0.5f), true},
      {"cylinder", [] { return engine::makeCylinder(); }, Vec3(-0.5f), Vec3(0.5f), true},
      {"cone", [] { return engine::makeCone(); }, Vec3(-0.5f), Vec3(0.5f), true},
      {"wedge", [] { return engine::makeWedge(); }, Vec3(-0.5f), Vec3(0.5f), true},
      {"capsule", [] { return engine::makeCapsule(); }, Vec3(-0.5f, -1.0f, -0.5f), Vec3(0.5f, 1.0f, 0.5f), true},
      {"plane", [] { return engine::makePlane(3); }, Vec3(-0.5f, 0.0f, -0.5f), Vec3(0.5f, 0.0f, 0.5f), false},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = c.make();
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->indices.size() % 3, 0u);
    EXPECT_EQ(m->normals.size(), m->positions.size());
    EXPECT_EQ(m->uvs.size(), m->positions.size());
    // Must stop the test on failure, because the loops below use these indices to read positions
    // unchecked.
    for (std::uint32_t i : m->indices) ASSERT_LT(i, m->positions.size());
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(m->bounds().min[a], c.min[a], 1e-4f);
      EXPECT_NEAR(m->bounds().max[a], c.max[a], 1e-4f);
    }
    EXPECT_EQ(isClosed(*m), c.closed);
    // Convex shapes: every face points away from the inside (culling relies on it). The mean
    // of the vertices lies strictly inside a convex solid.
    Vec3 centre(0.0f);
    for (const Vec3& p : m->positions) centre += p;
    centre /= static_cast<float>(m->positions.size());
    for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
      const Vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]], d = m->positions[m->indices[t + 2]];
      const Vec3 n = glm::cross(b - a, d - a);
      const Vec3 mid = (a + b + d) / 3.0f;
      // The plane's centre lies in the plane itself, so the dot product would be zero there; an
      // open shape is checked for facing up instead.
      if (c.closed) ASSERT_GT(glm::dot(n, mid - centre), 0.0f) << "triangle " << t / 3;
      else ASSERT_GT(n.y, 0.0f);
    }
  }
}

TEST(MeshPrimitives, StripFollowsItsPointsAndSkipsDuplicates) {
  // The first point is given twice. A repeated point has no direction to the next one, so it must
  // be dropped rather than yield a broken cross-section.
  auto m = engine::makeStrip({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {10, 0, 20}}, 4.0f, 0.1f, 5.0f);
  ASSERT_FALSE(m->indices.empty());
  EXPECT_NEAR(m->bounds().max.y, 0.0f, 1e-5f);
  EXPECT_NEAR(m->bounds().min.y, -0.1f, 1e-5f);
  EXPECT_LT(m->bounds().min.x, -1.9f);   // half the width to the left of the first point
  EXPECT_GT(m->bounds().max.z, 19.0f);
  // The top faces up; v runs along the road in units of uvLength.
  float maxV = 0.0f;
  for (std::size_t i = 0; i < m->positions.size(); ++i) {
    // Height and normal together pick out the top surface; side vertices can share its height but
    // not its upward normal.
    if (m->positions[i].y > -1e-5f && m->normals[i].y > 0.99f) maxV = std::max(maxV, m->uvs[i].y);
  }
  // The segments are 10 and sqrt(200), about 14.14, long. Their sum over a uvLength of 5 gives
  // about 4.83, and the repeated point adds nothing.
  EXPECT_NEAR(maxV, (10.0f + std::sqrt(200.0f)) / 5.0f, 1e-3f);

  // One point, two equal points and a zero width each leave no area, and the result is an empty
  // mesh rather than null.
  EXPECT_TRUE(engine::makeStrip({{1, 0, 1}}, 4.0f)->indices.empty());
  EXPECT_TRUE(engine::makeStrip({{1, 0, 1}, {1, 0, 1}}, 4.0f)->indices.empty());
  EXPECT_TRUE(engine::makeStrip({{0, 0, 0}, {0, 0, 5}}, 0.0f)->indices.empty());
}

TEST(MeshPrimitives, HeapShapeDependsOnlyOnItsSeed) {
  auto a = engine::makeHeap(1.0f, 20, 7), b = engine::makeHeap(1.0f, 20, 7), c = engine::makeHeap(1.0f, 20, 8);
  EXPECT_EQ(a->positions, b->positions);
  EXPECT_NE(a->positions, c->positions);
  EXPECT_LE(a->bounds().max.x, 1.06f);
  EXPECT_GT(a->bounds().max.x, 0.5f);
}

TEST(MeshPrimitives, BuiltinNamesAreSharedAndUnknownNamesAreEmpty) {
  EXPECT_EQ(engine::builtinMesh("box"), engine::builtinMesh("box"));
  EXPECT_NE(engine::builtinMesh("cube"), nullptr);
  EXPECT_EQ(engine::builtinMesh("teapot"), nullptr);
}

TEST(Mesh, MarkChangedBumpsRevisionAndBounds) {
  Mesh m;
  m.positions = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};
  m.indices = {0, 1, 2};
  const auto before = m.revision();
  m.markChanged();
  EXPECT_GT(m.revision(), before);
  EXPECT_EQ(m.bounds().max, Vec3(2, 3, 0));
  m.recalculateNormals();
  // The edges (2, 0, 0) and (0, 3, 0) have a cross product along z. The absolute value leaves the
  // sign open.
  EXPECT_NEAR(std::abs(m.normals[0].z), 1.0f, 1e-5f);
}

TEST(Mesh, NormalsSkipTrianglesWithIndicesPastTheVertices) {
  Mesh m;
  m.positions = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};
  m.indices = {0, 1, 2, 0, 1, 7};  // the second triangle names a vertex that does not exist
  m.recalculateNormals();
  ASSERT_EQ(m.normals.size(), 3u);
  EXPECT_NEAR(std::abs(m.normals[0].z), 1.0f, 1e-5f);
}

}  // namespace

namespace {

// A mesh made from numbers lets its arrays go and is made again the same; one without a source,
// or whose arrays were changed since, keeps them; a source that fails says so.
TEST(MeshSource, ArraysLetGoAreMadeAgainOnlyFromASource) {
  auto box = engine::builtinMesh("box");
  ASSERT_TRUE(box && box->hasSource());
  const Mesh before = *box;
  box->releaseArrays();
  EXPECT_FALSE(box->arraysHeld());
  EXPECT_TRUE(box->indices.empty());
  EXPECT_EQ(box->triangleCount(), before.triangleCount()) << "the renderer still counts what it draws";
  EXPECT_EQ(box->bounds().max, before.bounds().max);
  ASSERT_TRUE(box->ensureArrays());
  EXPECT_EQ(box->positions, before.positions);
  EXPECT_EQ(box->indices, before.indices);

  Mesh own = *engine::makeBox();
  own.releaseArrays();
  EXPECT_TRUE(own.arraysHeld()) << "nothing could make them again";

  auto strip = engine::makeStrip({{0, 0, 0}, {0, 0, 5}}, 2.0f, 0.1f, 4.0f);
  strip->setSource(engine::remadeBy([] { return engine::makeStrip({{0, 0, 0}, {0, 0, 5}}, 2.0f, 0.1f, 4.0f); }));
  strip->positions[0].y += 1.0f;
  strip->markChanged();  // changed by hand: no longer the source's
  strip->releaseArrays();
  EXPECT_TRUE(strip->arraysHeld());

  Mesh failing = *engine::makeBox();
  failing.setSource([](Mesh&) { return false; });
  failing.releaseArrays();
  EXPECT_FALSE(failing.ensureArrays());
}

}  // namespace
