// Every committed model loads, carries the node names the machine prefabs and components rely on
// (docs/content-layout.md, "Model nodes"), and keeps to the phone budget.
#include "engine/core/log.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The entries below give only the node list, so the default triangle limit applies to them.
struct Expected {
  std::vector<const char*> nodes;  ///< "Parent/Child": the node and the node it hangs under
  std::size_t maxTriangles = 15000;
};

// The machine models and the parts the game moves; their parents are part of the contract.
const std::map<std::string, Expected> kMachines = {
    {"mixer_truck", {{"Chassis", "Chassis/Cab", "Chassis/Drum", "Chassis/Chute", "Chassis/Wheel_FL", "Chassis/Wheel_FR",
                      "Chassis/Wheel_RL", "Chassis/Wheel_RR"}}},
    {"road_roller", {{"Body", "Body/Cab", "Body/FrontDrum", "Body/RearDrum"}}},
    {"paver", {{"Body", "Body/Cab", "Body/Hopper", "Body/Screed", "Body/Track_L", "Body/Track_R"}}},
    {"crane_truck", {{"Chassis", "Chassis/Cab", "Chassis/Wheel_FL", "Chassis/Wheel_FR", "Chassis/Wheel_RL",
                      "Chassis/Wheel_RR", "Chassis/CraneMount"}}},
    {"crane_superstructure", {{"Superstructure", "Superstructure/Boom", "Boom/Section1", "Section1/Section2",
                               "Section2/BoomTip"}}},
    {"hook", {{"Hook"}}},
    {"excavator", {{"Tracks", "Tracks/Body", "Body/Boom", "Boom/Stick", "Stick/Bucket"}}},
    {"ship", {{"Hull", "Hull/Cabin", "Hull/Bow", "Hull/Stern"}}},
};

// Returns file names without the extension, which is the form modelAsset takes. Files of other
// types in the folder are passed over.
std::vector<std::string> committedModels() {
  std::vector<std::string> names;
  const fs::path dir = fs::path(engine::assetsDir()) / "models";
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".glb") names.push_back(e.path().stem().string());
  }
  // A directory iterator gives no fixed order; sorting makes runs and their failure messages
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ModelAssets, EveryCommittedModelLoadsWithoutALogLine) {
  const auto names = committedModels();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    engine::LogCapture log;
    auto model = engine::modelAsset(name);
    ASSERT_NE(model, nullptr) << name;
    EXPECT_TRUE(log.lines().empty()) << name << ": " << log.texts().front();
    EXPECT_GT(model->triangleCount(), 0u) << name;
    std::set<std::pair<int, std::string>> siblings;
    auto triangles = [](const std::vector<engine::ModelPart>& parts) {
      std::size_t t = 0;
      for (const engine::ModelPart& p : parts) t += p.mesh ? p.mesh->indices.size() / 3 : 0;
      return t;
    };
    for (const engine::ModelNode& n : model->nodes) {
      EXPECT_TRUE(siblings.emplace(n.parent, n.name).second) << name << ": two nodes " << n.name << " under one parent";
      // A far version is there to be lighter than the node it stands in for.
      if (!n.farParts.empty()) {
        EXPECT_LT(triangles(n.farParts), triangles(n.parts)) << name << "/" << n.name << "_far";
      }
    }
  }
}

// Once uploaded a model's meshes let their arrays go; each is made again from the file at its own
// place (node, part, near or far), exactly as it was.
TEST(ModelAssets, EveryMeshLetGoIsMadeAgainFromItsFileAsItWas) {
  for (const std::string& name : committedModels()) {
    SCOPED_TRACE(name);
    auto model = engine::modelAsset(name);
    ASSERT_TRUE(model);
    for (const engine::ModelNode& node : model->nodes) {
      for (const auto* parts : {&node.parts, &node.farParts}) {
        for (const engine::ModelPart& part : *parts) {
          if (!part.mesh || !part.mesh->arraysHeld()) continue;  // shared with a place already seen
          SCOPED_TRACE(part.mesh->name);
          const engine::Mesh before = *part.mesh;
          ASSERT_TRUE(part.mesh->hasSource());
          part.mesh->releaseArrays();
          EXPECT_TRUE(part.mesh->positions.empty());
          EXPECT_EQ(part.mesh->triangleCount(), before.triangleCount());
          ASSERT_TRUE(part.mesh->ensureArrays());
          EXPECT_EQ(part.mesh->positions, before.positions);
          EXPECT_EQ(part.mesh->normals, before.normals);
          EXPECT_EQ(part.mesh->uvs, before.uvs);
          EXPECT_EQ(part.mesh->indices, before.indices);
          EXPECT_EQ(part.mesh->colors.size(), before.colors.size());
        }
      }
    }
  }
  engine::forgetReloadedModels();
}

TEST(ModelAssets, MachinesCarryTheirPartsAndKeepToThePhoneBudget) {
  const auto names = committedModels();
  for (const auto& [name, expected] : kMachines) {
    // A missing file is recorded and the loop goes on, so one run lists every absent machine.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      ADD_FAILURE() << "no model " << name << ".glb";
      continue;
    }
    auto model = engine::modelAsset(name);
    ASSERT_NE(model, nullptr) << name;
    for (const std::string entry : expected.nodes) {
      const auto slash = entry.find('/');
      // "Boom/Section1" splits into the node Section1 and its parent Boom; an entry without a
      // slash is a root node.
      const std::string node = slash == std::string::npos ? entry : entry.substr(slash + 1);
      const engine::ModelNode* n = model->find(node);
      ASSERT_NE(n, nullptr) << name << " has no single node " << node;
      if (slash == std::string::npos) {
        EXPECT_EQ(n->parent, -1) << name << ": " << node << " is a root node";
      } else {
        // Guards the lookup below: a parent of -1 cast to an unsigned index would read far outside
        // the node list.
        ASSERT_GE(n->parent, 0) << name << ": " << entry;
        // Compares the direct parent alone. Longer chains are covered link by link, as with
        // Body/Boom, Boom/Stick and Stick/Bucket.
        EXPECT_EQ(model->nodes[static_cast<std::size_t>(n->parent)].name, entry.substr(0, slash)) << name << ": " << entry;
      }
    }
    EXPECT_LT(model->triangleCount(), expected.maxTriangles) << name;
  }
}

}  // namespace
