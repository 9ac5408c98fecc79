// Models in scene files: `model:` builds the nodes as addressable children, and a mesh or
// material named "model/Node" takes one node's mesh. Uses the committed hook model.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/render_types.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

namespace {

using testing_support::loadYaml;
using testing_support::TestWorld;

class ModelScene : public testing::Test {
 protected:
  void SetUp() override { engine::registerRenderTypes(engine::registry()); }
  engine::MeshRenderer* renderer(const char* path) {
    engine::GameObject* go = w.world.find(path);
    return go ? go->getComponent<engine::MeshRenderer>() : nullptr;
  }
  TestWorld w;
};

// The crane prefab instantiates the hook model, adds a sensor child under the model's node and
// is placed twice; the scene reaches into the model's node by path and overrides it.
const std::map<std::string, std::string> kPrefabs = {
    {"crane", R"(
object:
  name: Crane
  model: hook
  children:
    - name: Hook
      tag: Hook
      children:
        - name: Sensor
)"}};

TEST_F(ModelScene, NodesBecomeChildrenThatPathsAndOverridesReach) {
  auto error = loadYaml(w, R"(
objects:
  - prefab: crane
    name: CraneA
    overrides:
      - path: Hook
        components:
          - type: MeshRenderer
            fields: {castShadows: false}
  - prefab: crane
    name: CraneB
    transform: {position: [10, 0, 0]}
  - name: Spare
    components:
      - type: MeshRenderer
        fields: {mesh: hook/Hook, material: hook/Hook}
)",
                        kPrefabs);
  ASSERT_FALSE(error.has_value()) << error->text();
  engine::MeshRenderer* a = renderer("/CraneA/Hook");
  engine::MeshRenderer* b = renderer("/CraneB/Hook");
  engine::MeshRenderer* spare = renderer("/Spare");
  ASSERT_TRUE(a && b && spare);
  // The child named as the model's node added to that node instead of making a second Hook.
  EXPECT_EQ(w.world.find("/CraneA/Hook")->tag(), "Hook");
  EXPECT_NE(w.world.find("/CraneA/Hook/Sensor"), nullptr);
  EXPECT_EQ(w.world.find("/CraneA")->transform().childCount(), 1u);
  // The override reached the instance's model node only.
  EXPECT_FALSE(a->castShadows);
  EXPECT_TRUE(b->castShadows);
  // One mesh for every copy and for the renderer that names the node.
  EXPECT_EQ(a->mesh.get(), b->mesh.get());
  EXPECT_EQ(a->mesh.get(), spare->mesh.get());
  EXPECT_EQ(a->material.get(), spare->material.get());
  EXPECT_EQ(a->mesh.name, "hook/Hook");
  EXPECT_GT(a->mesh->triangleCount(), 100u);
}

TEST_F(ModelScene, MissingModelsAndNodesFailTheLoadNamingTheField) {
  const struct Case {
    const char* yaml;
    const char* says;
  } cases[] = {
      {"objects: [{name: A, model: no_such_model}]", "cannot load model 'no_such_model'"},
      {"objects: [{name: A, model: ../hook}]", "cannot load model '../hook'"},
      {"objects: [{name: A, components: [{type: MeshRenderer, fields: {mesh: hook/NoSuchNode}}]}]",
       "cannot load mesh 'hook/NoSuchNode'"},
      {"objects: [{name: A, components: [{type: MeshRenderer, fields: {mesh: \"hook/Hook#3\"}}]}]",
       "cannot load mesh 'hook/Hook#3'"},
      {"objects: [{name: A, model: hook, children: [{name: Hook}, {name: Hook}]}]", "duplicate path /A/Hook"},
  };
  for (const Case& c : cases) {
    auto error = loadYaml(w, c.yaml);
    ASSERT_TRUE(error.has_value()) << c.yaml;
    EXPECT_NE(error->text().find(c.says), std::string::npos) << error->text();
    EXPECT_EQ(w.world.find("/A"), nullptr) << c.yaml;
  }
}

}  // namespace
