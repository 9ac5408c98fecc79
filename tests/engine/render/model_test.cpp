// The glTF loader: the left/right-handed conversion, far versions of nodes, and refusing bad
// files with one line.
#include "engine/render/model.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

/// A glTF binary of the given JSON and binary chunk (each padded as the format asks).
std::vector<std::uint8_t> glb(std::string json, std::vector<std::uint8_t> bin) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<std::uint8_t> out;
  const std::uint32_t total = 12 + 8 + static_cast<std::uint32_t>(json.size()) + (bin.empty() ? 0 : 8 + static_cast<std::uint32_t>(bin.size()));
  out.insert(out.end(), {'g', 'l', 'T', 'F'});
  put32(out, 2);
  put32(out, total);
  put32(out, static_cast<std::uint32_t>(json.size()));
  put32(out, 0x4E4F534A);  // JSON
  out.insert(out.end(), json.begin(), json.end());
  if (!bin.empty()) {
    put32(out, static_cast<std::uint32_t>(bin.size()));
    put32(out, 0x004E4942);  // BIN
    out.insert(out.end(), bin.begin(), bin.end());
  }
  return out;
}

void putFloats(std::vector<std::uint8_t>& out, std::initializer_list<float> fs) {
  for (float f : fs) {
    std::uint8_t b[4];
    std::memcpy(b, &f, 4);
    out.insert(out.end(), b, b + 4);
  }
}

// An asymmetric model as a modelling tool writes it (glTF: +X is the model's left, front is +Z):
// node "Left" sits 2 m to the model's left, turned 90 degrees about y (its front now faces the
// model's left), holding one triangle that faces up, its corner on its own front.
std::string asymmetricJson(const std::string& indicesAccessor = R"({"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"})") {
  return R"({"asset": {"version": "2.0"},
    "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Body", "children": [1]},
              {"name": "Left", "translation": [2, 0, 0], "rotation": [0, 0.70710678, 0, 0.70710678], "mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
    "buffers": [{"byteLength": 44}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [-1, 0, -1], "max": [1, 0, 1]},
                  )" + indicesAccessor + R"(]})";
}

std::vector<std::uint8_t> asymmetricBin(std::uint16_t lastIndex = 2) {
  std::vector<std::uint8_t> bin;
  // Counter-clockwise seen from above in glTF's right-handed frame: the face points up (+Y).
  putFloats(bin, {0, 0, 1, 1, 0, -1, -1, 0, -1});
  for (std::uint16_t i : {std::uint16_t(0), std::uint16_t(1), lastIndex}) {
    bin.push_back(static_cast<std::uint8_t>(i));
    bin.push_back(static_cast<std::uint8_t>(i >> 8));
  }
  return bin;
}

TEST(ModelLoader, LeftStaysLeftRotationsAndFacesFollow) {
  const auto bytes = glb(asymmetricJson(), asymmetricBin());
  engine::LogCapture log;
  auto model = engine::loadModelFromMemory(bytes.data(), bytes.size(), "asym");
  ASSERT_NE(model, nullptr) << (log.texts().empty() ? "" : log.texts().front());
  ASSERT_EQ(model->nodes.size(), 2u);
  const engine::ModelNode* left = model->find("Left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->parent, 0);
  // The model's left is -X in the engine.
  EXPECT_NEAR(left->position.x, -2.0f, 1e-5f);

  // The triangle's tip, on the node's own front, must end up pointing to the model's left in
  // world space too, and the face must still face up (cross(b - a, c - a) outward).
  ASSERT_EQ(left->parts.size(), 1u);
  const engine::Mesh& mesh = *left->parts[0].mesh;
  ASSERT_EQ(mesh.indices.size(), 3u);
  auto world = [&](const Vec3& p) { return left->position + left->rotation * p; };
  const Vec3 a = world(mesh.positions[mesh.indices[0]]);
  const Vec3 b = world(mesh.positions[mesh.indices[1]]);
  const Vec3 c = world(mesh.positions[mesh.indices[2]]);
  const Vec3 tip = world(mesh.positions[0]);
  EXPECT_NEAR(tip.x, -3.0f, 1e-4f);  // 2 m left of the body, its front 1 m further left
  EXPECT_NEAR(tip.z, 0.0f, 1e-4f);
  EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
  // Paint arrives as vertex colour; the part's material is white so parts of one paint batch.
  ASSERT_EQ(mesh.colors.size(), 3u);
  EXPECT_NEAR(mesh.colors[0].r, 1.0f, 1e-4f);
  EXPECT_NEAR(mesh.colors[0].g, 0.0f, 1e-4f);
  EXPECT_EQ(left->parts[0].material->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(mesh.name, "asym/Left");
}

TEST(ModelLoader, BadFilesAreRefusedWithOneLine) {
  const auto good = glb(asymmetricJson(), asymmetricBin());
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  std::vector<std::uint8_t> corrupt = good;
  for (std::size_t i = 20; i < 60 && i < corrupt.size(); ++i) corrupt[i] = '{';
  engine::ModelLimits tiny;
  tiny.maxFileBytes = 64;
  const struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    engine::ModelLimits limits;
    const char* says;
  } cases[] = {
      {"not a glb", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, {}, "not a glTF binary"},
      {"truncated", truncated, {}, ""},
      {"corrupt JSON", corrupt, {}, ""},
      {"oversized", good, tiny, "at most 64"},
      {"index past the vertices", glb(asymmetricJson(), asymmetricBin(7)), {}, "index 7 past the 3 vertices"},
      {"accessor past its view",
       glb(asymmetricJson(R"({"bufferView": 1, "componentType": 5123, "count": 30, "type": "SCALAR"})"), asymmetricBin()),
       {}, "outside its buffer view"},
      {"node that contains itself",
       glb(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "A", "children": [0]}]})", {}),
       {}, "contains itself"},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(engine::loadModelFromMemory(c.bytes.data(), c.bytes.size(), "bad", c.limits), nullptr) << c.what;
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error) << c.what;
    EXPECT_NE(log.lines()[0].text.find("model \"bad\": "), std::string::npos) << c.what;
    EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << c.what << ": " << log.lines()[0].text;
  }
}

TEST(ModelLoader, OversizedFileIsRefusedBeforeItIsRead) {
  const std::string path = testing::TempDir() + "/big_model.glb";
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(1 << 20);
    out.put('x');
  }
  engine::ModelLimits limits;
  limits.maxFileBytes = 1 << 16;
  engine::LogCapture log;
  EXPECT_EQ(engine::loadModelFile(path, "big", limits), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("at most 65536"), std::string::npos);
}

}  // namespace

// Far versions: "Box_far" (listed first, 1 m higher) has one part, of the kind of Box's first
// part; Box's emissive second part has none. "X_far" has no sibling "X" and stays a node.
TEST(ModelLoader, AFarSiblingBecomesTheFarPartsOfItsNearNode) {
  const std::string json = R"({"asset": {"version": "2.0"},
    "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Body", "children": [1, 2, 3]},
              {"name": "Box_far", "translation": [0, 1, 0], "mesh": 1},
              {"name": "X_far", "mesh": 1},
              {"name": "Box", "mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0},
                               {"attributes": {"POSITION": 0}, "indices": 1, "material": 1}]},
               {"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 2}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}},
                  {"emissiveFactor": [1, 1, 0]},
                  {"pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1]}}],
    "buffers": [{"byteLength": 44}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [-1, 0, -1], "max": [1, 0, 1]},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
  const auto bytes = glb(json, asymmetricBin());
  engine::LogCapture log;
  auto model = engine::loadModelFromMemory(bytes.data(), bytes.size(), "far");
  ASSERT_NE(model, nullptr) << (log.texts().empty() ? "" : log.texts().front());

  ASSERT_EQ(model->nodes.size(), 3u);
  EXPECT_EQ(model->find("Box_far"), nullptr);
  const engine::ModelNode* box = model->find("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parent, 0);
  ASSERT_EQ(box->parts.size(), 2u);
  ASSERT_EQ(box->farParts.size(), 2u);
  EXPECT_EQ(box->farDistance, engine::kModelFarDistance);
  ASSERT_NE(box->farParts[0].mesh, nullptr);
  EXPECT_EQ(box->farParts[1].mesh, nullptr) << "the emissive part has no far version";
  // Drawn with Box's transform, the far part keeps the place it has in the file.
  const engine::Mesh& nearMesh = *box->parts[0].mesh;
  const engine::Mesh& farMesh = *box->farParts[0].mesh;
  ASSERT_EQ(farMesh.positions.size(), nearMesh.positions.size());
  EXPECT_NEAR(farMesh.positions[0].y, nearMesh.positions[0].y + 1.0f, 1e-5f);
  ASSERT_EQ(farMesh.colors.size(), 3u);
  EXPECT_NEAR(farMesh.colors[0].b, 1.0f, 1e-4f) << "its own paint";

  const engine::ModelNode* orphan = model->find("X_far");
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->parts.size(), 1u);
  EXPECT_TRUE(orphan->farParts.empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("X_far has no sibling X"), std::string::npos) << log.lines()[0].text;
  EXPECT_EQ(model->triangleCount(), 3u) << "near parts only";

  // Its instance: every renderer of Box switches at the distance, the emissive one to nothing.
  testing_support::TestWorld w;
  auto& root = w.world.createObject("Far");
  engine::instantiateModel(*model, root);
  const auto renderers = w.world.find("/Far/Body/Box")->getComponents<engine::MeshRenderer>();
  ASSERT_EQ(renderers.size(), 2u);
  EXPECT_EQ(renderers[0]->farMesh.get(), box->farParts[0].mesh.get());
  EXPECT_FALSE(renderers[1]->farMesh);
  for (const engine::MeshRenderer* r : renderers) EXPECT_EQ(r->farDistance, engine::kModelFarDistance);
  EXPECT_EQ(w.world.find("/Far/Body/X_far")->getComponent<engine::MeshRenderer>()->farDistance, 0.0f);
}
