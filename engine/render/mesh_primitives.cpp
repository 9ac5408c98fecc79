/*
 * Builds the procedural shapes and hands out shared copies by name. Each generator adds vertices
 * with the normals it wants and triangles in any winding, then ends with orientByNormals, which
 * fixes the winding and refreshes the bounds through markChanged. Round shapes go through
 * makeRevolved, with addCap closing flat ends. builtinMesh caches one mesh per name and gives it a
 * source that runs the same generator again, so the generators have to give the same result for
 * the same arguments.
 */
#include "engine/render/mesh_primitives.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <map>
#include <string>

namespace engine {
namespace {

constexpr float kPi = glm::pi<float>();

std::uint32_t addVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Generators add triangles in whatever order is natural; this pass drops degenerate ones
// (sphere poles) and turns every triangle so it faces the way its vertex normals point.
void orientByNormals(Mesh& m) {
  std::vector<std::uint32_t> out;
  out.reserve(m.indices.size());
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // This compares a squared length: 1e-14 means a cross product 1e-7 long, a triangle of about
    // 5e-8 square units.
    if (glm::dot(face, face) < 1e-14f) continue;
    const Vec3 ref = m.normals[a] + m.normals[b] + m.normals[c];
    // Swapping two corners reverses the winding and leaves the vertices as they are. The sum of
    // the three normals is enough as a reference because only its side of the face matters.
    if (glm::dot(face, ref) < 0.0f) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
  }
  m.indices = std::move(out);
  m.markChanged();
}

// Splits the quad along the a-c diagonal, so the four corners have to go round its edge in order;
// either direction will do before orientByNormals.
void addQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A flat polygon (convex, vertices in order) with one normal.
void addFlatFace(Mesh& m, const std::vector<Vec3>& poly, const Vec3& normal, const std::vector<Vec2>& uv) {
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (std::size_t i = 0; i < poly.size(); ++i) addVertex(m, poly[i], normal, uv[i]);
  // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3), which covers the face
  // only if it is convex.
  for (std::uint32_t i = 1; i + 1 < poly.size(); ++i) m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
}

// Rows of a surface of revolution: each row is (angle from +Y, y offset of the ring centre).
std::shared_ptr<Mesh> makeRevolved(const std::vector<std::pair<float, float>>& rows, int segments, float radius) {
  auto m = std::make_shared<Mesh>();
  // One column more than there are segments: the seam's vertices exist twice, with u = 0 and u =
  // 1, or the last segment would run the texture backwards. At least two rows are needed, as v
  // divides by rows.size() - 1.
  const int cols = segments + 1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto [theta, yOffset] = rows[r];
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      addVertex(*m, n * radius + Vec3(0.0f, yOffset, 0.0f), n,
                {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rows.size() - 1)});
    }
  }
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      // Vertices lie row after row. With 16 segments a row holds 17, so r = 1, s = 2 starts at 19
      // and the vertex below it in the next row is 36.
      const auto a = static_cast<std::uint32_t>(r * cols + s);
      addQuad(*m, a, a + 1, a + 1 + cols, a + cols);
    }
  }
  orientByNormals(*m);
  return m;
}

// A cap disc at height y facing ny (+1 or -1).
void addCap(Mesh& m, float y, float ny, float radius, int segments) {
  // The cap has its own centre and rim vertices instead of sharing the wall's, so its normals stay
  // vertical and the edge looks sharp.
  const std::uint32_t centre = addVertex(m, {0.0f, y, 0.0f}, {0.0f, ny, 0.0f}, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    addVertex(m, {radius * std::cos(phi), y, radius * std::sin(phi)}, {0.0f, ny, 0.0f},
              {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
  }
  // The rim's first point is repeated at its end, so centre + 2 + s needs no wrap-around at the
  // last segment.
  for (int s = 0; s < segments; ++s) m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Mixes the bits so that neighbouring inputs give unrelated outputs. Unsigned overflow wraps by
// definition, so the result is the same on every platform.
std::uint32_t hashU32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace

std::shared_ptr<Mesh> makeBox() {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  const Vec3 axes[3] = {kRight, kUp, kForward};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[axis] * sign;
      // Taking the next two axes in turn spans the face. Both signs of n get the same corner
      // order, so one of each pair winds inwards until orientByNormals turns it.
      const Vec3 u = axes[(axis + 1) % 3] * 0.5f;
      const Vec3 v = axes[(axis + 2) % 3] * 0.5f;
      const Vec3 c = n * 0.5f;
      addFlatFace(*m, {c - u - v, c + u - v, c + u + v, c - u + v}, n, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    }
  }
  orientByNormals(*m);
  return m;
}

std::shared_ptr<Mesh> makePlane(int subdivisions) {
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  // Fewer than one cell would divide by zero below. Four subdivisions give 25 vertices and 32
  // triangles.
  const int n = subdivisions < 1 ? 1 : subdivisions;
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) {
      const float fx = static_cast<float>(x) / static_cast<float>(n), fz = static_cast<float>(z) / static_cast<float>(n);
      addVertex(*m, {fx - 0.5f, 0.0f, fz - 0.5f}, kUp, {fx, fz});
    }
  }
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const auto a = static_cast<std::uint32_t>(z * (n + 1) + x);
      addQuad(*m, a, a + 1, a + 2 + n, a + 1 + n);
    }
  }
  orientByNormals(*m);
  return m;
}

std::shared_ptr<Mesh> makeCylinder(int segments) {
  segments = segments < 3 ? 3 : segments;
  // Both rows sit at a quarter turn from +Y, so the normals are horizontal and only the ring
  // offsets differ, giving a wall of height 1.
  auto m = makeRevolved({{kPi * 0.5f, 0.5f}, {kPi * 0.5f, -0.5f}}, segments, 0.5f);
  addCap(*m, 0.5f, 1.0f, 0.5f, segments);
  addCap(*m, -0.5f, -1.0f, 0.5f, segments);
  // makeRevolved has already oriented the wall; this second pass is for the caps added since, and
  // brings them into the bounds.
  orientByNormals(*m);
  m->name = "cylinder";
  return m;
}

std::shared_ptr<Mesh> makeSphere(int segments, int rings) {
  segments = segments < 3 ? 3 : segments;
  rings = rings < 2 ? 2 : rings;
  std::vector<std::pair<float, float>> rows;
  // The angle runs from pole to pole. A pole row is one point repeated, so one triangle of each
  // quad there is dropped: 16 segments and 12 rings leave 352 of 384 triangles.
  for (int r = 0; r <= rings; ++r) rows.emplace_back(kPi * static_cast<float>(r) / static_cast<float>(rings), 0.0f);
  auto m = makeRevolved(rows, segments, 0.5f);
  m->name = "sphere";
  return m;
}

std::shared_ptr<Mesh> makeCapsule(int segments, int rings) {
  segments = segments < 3 ? 3 : segments;
  const int half = rings < 2 ? 1 : rings / 2;
  std::vector<std::pair<float, float>> rows;
  // The equator row appears in both halves, at offsets 0.5 and -0.5; the quads between these two
  // rows form the straight wall. With 8 rings each half has 5 rows.
  for (int r = 0; r <= half; ++r) rows.emplace_back(0.5f * kPi * static_cast<float>(r) / static_cast<float>(half), 0.5f);
  for (int r = 0; r <= half; ++r) rows.emplace_back(0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(half), -0.5f);
  auto m = makeRevolved(rows, segments, 0.5f);
  m->name = "capsule";
  return m;
}

std::shared_ptr<Mesh> makeCone(int segments) {
  segments = segments < 3 ? 3 : segments;
  auto m = std::make_shared<Mesh>();
  m->name = "cone";
  for (int s = 0; s < segments; ++s) {
    const float p0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const float p1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
    const float pm = 0.5f * (p0 + p1);
    // The side falls 1 while moving out 0.5, so a normal of (cos, 0.5, sin) is at right angles to
    // it: -0.5 + 0.5 = 0.
    auto slopeNormal = [](float phi) { return glm::normalize(Vec3(std::cos(phi), 0.5f, std::sin(phi))); };
    const std::uint32_t a = addVertex(*m, {0.5f * std::cos(p0), -0.5f, 0.5f * std::sin(p0)}, slopeNormal(p0), {0.0f, 0.0f});
    const std::uint32_t b = addVertex(*m, {0.5f * std::cos(p1), -0.5f, 0.5f * std::sin(p1)}, slopeNormal(p1), {1.0f, 0.0f});
    // Each segment has its own tip vertex with the normal of its middle angle, since a single
    // shared tip could not face every way.
    const std::uint32_t c = addVertex(*m, {0.0f, 0.5f, 0.0f}, slopeNormal(pm), {0.5f, 1.0f});
    m->indices.insert(m->indices.end(), {a, b, c});
  }
  addCap(*m, -0.5f, -1.0f, 0.5f, segments);
  orientByNormals(*m);
  return m;
}

std::shared_ptr<Mesh> makeWedge() {
  auto m = std::make_shared<Mesh>();
  m->name = "wedge";
  const float h = 0.5f;
  const Vec3 bl{-h, -h, -h}, br{h, -h, -h}, fl{-h, -h, h}, fr{h, -h, h}, tl{-h, h, -h}, tr{h, h, -h};
  const std::vector<Vec2> quadUv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  addFlatFace(*m, {bl, br, fr, fl}, -kUp, quadUv);                              // bottom
  addFlatFace(*m, {bl, br, tr, tl}, -kForward, quadUv);                         // back
  addFlatFace(*m, {tl, tr, fr, fl}, glm::normalize(Vec3(0.0f, 1.0f, 1.0f)), quadUv);  // slope
  addFlatFace(*m, {bl, fl, tl}, -kRight, {{0, 0}, {1, 0}, {0, 1}});             // left side
  addFlatFace(*m, {br, fr, tr}, kRight, {{0, 0}, {1, 0}, {0, 1}});              // right side
  orientByNormals(*m);
  return m;
}

std::shared_ptr<Mesh> makeStrip(const std::vector<Vec3>& points, float width, float thickness, float uvLength) {
  auto m = std::make_shared<Mesh>();
  m->name = "road";
  std::vector<Vec3> pts;
  for (const Vec3& p : points) {
    // Points closer than 0.1 mm to the last kept one are dropped, as normalizing a zero-length
    // step below would give NaN.
    if (pts.empty() || glm::distance(pts.back(), p) > 1e-4f) pts.push_back(p);
  }
  if (pts.size() < 2 || width <= 0.0f) {
    m->markChanged();
    return m;
  }
  if (uvLength <= 0.0f) uvLength = 1.0f;
  const float half = width * 0.5f;
  float along = 0.0f;
  std::vector<Vec3> left, right;
  std::vector<float> vs;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    Vec3 dir = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
    // Inner points take the sum of both neighbouring unit directions, so a long segment does not
    // outweigh a short one. Coming in along +Z and leaving along +X gives the diagonal.
    if (i > 0 && i + 1 < pts.size()) dir = glm::normalize(pts[i + 1] - pts[i]) + glm::normalize(pts[i] - pts[i - 1]);
    dir.y = 0.0f;
    // Nothing is left after flattening when the strip goes straight up, or when it doubles back on
    // itself; a fixed direction keeps the normalize valid.
    if (glm::dot(dir, dir) < 1e-10f) dir = kForward;
    dir = glm::normalize(dir);
    const Vec3 side = glm::normalize(glm::cross(kUp, dir));
    // Measured along the slope, not on the ground plan. With uvLength 4, points 4 m apart get v =
    // 0, 1, 2.
    if (i > 0) along += glm::distance(pts[i], pts[i - 1]);
    left.push_back(pts[i] - side * half);
    right.push_back(pts[i] + side * half);
    vs.push_back(along / uvLength);
  }
  const Vec3 down{0.0f, -thickness, 0.0f};
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    // top
    const std::uint32_t a = addVertex(*m, left[i], kUp, {0.0f, vs[i]});
    const std::uint32_t b = addVertex(*m, right[i], kUp, {1.0f, vs[i]});
    const std::uint32_t c = addVertex(*m, right[i + 1], kUp, {1.0f, vs[i + 1]});
    const std::uint32_t d = addVertex(*m, left[i + 1], kUp, {0.0f, vs[i + 1]});
    addQuad(*m, a, b, c, d);
    if (thickness > 0.0f) {
      for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
        const std::vector<Vec3>& edge = sideIndex == 0 ? left : right;
        // For both edges this cross product points to the right of travel, so the left edge's
        // normal is negated below.
        Vec3 out = glm::cross(kUp, edge[i + 1] - edge[i]);
        out.y = 0.0f;
        out = glm::dot(out, out) > 1e-12f ? glm::normalize(out) : kRight;
        if (sideIndex == 0) out = -out;
        const std::uint32_t e0 = addVertex(*m, edge[i], out, {0.0f, vs[i]});
        const std::uint32_t e1 = addVertex(*m, edge[i + 1], out, {0.0f, vs[i + 1]});
        const std::uint32_t e2 = addVertex(*m, edge[i + 1] + down, out, {0.05f, vs[i + 1]});
        const std::uint32_t e3 = addVertex(*m, edge[i] + down, out, {0.05f, vs[i]});
        addQuad(*m, e0, e1, e2, e3);
      }
    }
  }
  orientByNormals(*m);
  return m;
}

std::shared_ptr<Mesh> makeHeap(float radius, int segments, std::uint32_t seed, float roughness) {
  segments = segments < 3 ? 3 : segments;
  auto m = std::make_shared<Mesh>();
  m->name = "patch";
  // Three low-frequency waves with seeded phases make a blob that reads as broken asphalt.
  float phase[3];
  float amp[3];
  for (int k = 0; k < 3; ++k) {
    // Phases fall in [0, 2 pi) and amplitudes in [0.4, 1). The different multipliers and the added
    // 101 keep the two sets of draws apart.
    phase[k] = static_cast<float>(hashU32(seed * 3u + static_cast<std::uint32_t>(k)) % 10000u) / 10000.0f * 2.0f * kPi;
    amp[k] = 0.4f + 0.6f * static_cast<float>(hashU32(seed * 7u + static_cast<std::uint32_t>(k) + 101u) % 1000u) / 1000.0f;
  }
  const float top = 0.02f;
  std::vector<Vec3> rim;
  for (int s = 0; s < segments; ++s) {
    const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    float wobble = 0.0f;
    // Whole numbers of waves per turn (2, 3 and 4) make the rim meet itself at the end.
    for (int k = 0; k < 3; ++k) wobble += amp[k] * std::sin(static_cast<float>(k + 2) * phi + phase[k]);
    // The wobble stays within -3 and 3, so at roughness 0.25 the rim lies between about 0.84 and
    // 1.03 times the radius and can reach slightly past it.
    const float r = radius * (1.0f - roughness * 0.5f * (0.5f + 0.5f * wobble / 2.0f));
    rim.emplace_back(r * std::cos(phi), top, r * std::sin(phi));
  }
  const std::uint32_t centre = addVertex(*m, {0.0f, top, 0.0f}, kUp, {0.5f, 0.5f});
  for (const Vec3& p : rim) addVertex(*m, p, kUp, {0.5f + p.x / (2.0f * radius), 0.5f + p.z / (2.0f * radius)});
  for (int s = 0; s < segments; ++s) {
    // This rim has no repeated point, unlike addCap's, so the last segment wraps to the first.
    m->indices.insert(m->indices.end(), {centre, centre + 1 + s, centre + 1 + (s + 1) % segments});
  }
  for (int s = 0; s < segments; ++s) {
    const Vec3 p0 = rim[s], p1 = rim[(s + 1) % segments];
    Vec3 out = 0.5f * (p0 + p1);
    out.y = 0.0f;
    out = glm::normalize(out);
    const std::uint32_t a = addVertex(*m, p0, out, {0.0f, 1.0f});
    const std::uint32_t b = addVertex(*m, p1, out, {1.0f, 1.0f});
    // The foot lies at y = 0 and 5% further out, so the edge slopes down from the top.
    const std::uint32_t c = addVertex(*m, Vec3(p1.x * 1.05f, 0.0f, p1.z * 1.05f), out, {1.0f, 0.0f});
    const std::uint32_t d = addVertex(*m, Vec3(p0.x * 1.05f, 0.0f, p0.z * 1.05f), out, {0.0f, 0.0f});
    addQuad(*m, a, b, c, d);
  }
  orientByNormals(*m);
  return m;
}

namespace {
// Makes a new mesh on each call and caches nothing, which lets a source move the arrays out of the
// result without touching the shared mesh.
std::shared_ptr<Mesh> makeBuiltin(std::string_view name) {
  if (name == "box" || name == "cube") return makeBox();
  if (name == "plane") return makePlane(4);
  if (name == "quad") return makePlane(1);
  if (name == "cylinder") return makeCylinder(20);
  if (name == "sphere") return makeSphere();
  if (name == "capsule") return makeCapsule();
  if (name == "cone") return makeCone();
  if (name == "wedge") return makeWedge();
  if (name == "heap" || name == "patch") return makeHeap();
  return nullptr;
}
}  // namespace

std::shared_ptr<Mesh> builtinMesh(std::string_view name) {
  // std::less<> lets find compare the string_view directly, without building a string for each
  // lookup.
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<Mesh> m = makeBuiltin(name);
  if (!m) return nullptr;
  m->name = std::string(name);
  // Set last, because the generator's markChanged would have cleared it. The name is captured as a
  // string since the view may not outlive this call.
  m->setSource(remadeBy([n = std::string(name)] { return makeBuiltin(n); }));
  cache.emplace(std::string(name), m);
  return m;
}

}  // namespace engine
