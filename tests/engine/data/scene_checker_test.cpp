// The scene checker: every scene and prefab of a set of files, each problem reported once with
// its file and line, and a non-zero result on any.

#include "engine/data/scene_checker.h"
#include "engine/data/scene_loader.h"
#include "tests/engine/data/probe_components.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(SceneChecker, PassesCleanFilesAndNamesEveryProblem) {
  data_test::registerProbeTypes();
  // notes.txt is there to show that a file which is not YAML is passed over.
  std::map<std::string, std::string> files = {
      {"build.yaml", "scenes: [Menu]\n"},
      {"Menu.yaml", "objects:\n- {name: Canvas, components: [{type: Probe, fields: {prefab: bomb}}]}\n- prefab: truck\n"},
      {"prefabs/bomb.yaml", "object: {name: Bomb, components: [{type: Probe}]}\n"},
      {"prefabs/truck.yaml", "object: {name: Truck}\n"},
      {"notes.txt", "not scene data"},
  };
  {
    std::ostringstream out;
    EXPECT_EQ(engine::checkScenes(engine::memorySceneFiles(files), out), 0) << out.str();
  }
  files["Menu.yaml"] = "objects:\n- {name: Canvas, components: [{type: Probe, fields: {prefab: bomb}}]}\n- prefab: truck\n- {name: X, tag: }\n";
  // A second scene using the same truck, so the broken prefab is reached from Menu, from Sandbox
  // and from its own check.
  files["Sandbox.yaml"] = "objects:\n- prefab: truck\n";
  files["prefabs/truck.yaml"] = "object:\n  name: Truck\n  components: [{type: Probe, fields: {speed: fast}}]\n";
  files["prefabs/bomb.yaml"] = "object: {name: Bomb, components: [{type: Probe}]}\n";
  std::ostringstream out;
  EXPECT_EQ(engine::checkScenes(engine::memorySceneFiles(files), out), 1);
  const std::string report = out.str();
  // Column 46 is the value "fast", not the key. The object path starts at the prefab's own root,
  // since the fault lies in the prefab file.
  EXPECT_NE(report.find("prefabs/truck.yaml:3:46: /Truck Probe.speed: expected a number"), std::string::npos) << report;
  // The broken prefab is named once although two scenes and its own check meet it.
  EXPECT_EQ(report.find("prefabs/truck.yaml"), report.rfind("prefabs/truck.yaml")) << report;
  // Counts files with problems, not the scenes that run into them.
  EXPECT_NE(report.find("1 file has a problem"), std::string::npos) << report;
}

TEST(SceneChecker, ReportsTheBuildOrderAndEachBrokenFile) {
  data_test::registerProbeTypes();
  // Each file has one fault: the build order names a scene without a file, Menu refers to an
  // absent /B, and Other has two roots with the same path.
  const std::map<std::string, std::string> files = {
      {"build.yaml", "scenes: [Menu, Gone]\n"},
      {"Menu.yaml", "objects:\n- {name: A, components: [{type: Probe, fields: {target: /B}}]}\n"},
      {"Other.yaml", "objects: [{name: A}, {name: A}]\n"},
  };
  const auto problems = engine::findSceneProblems(engine::memorySceneFiles(files));
  // Fatal on a mismatch, because the lines below index into the list.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].file, "build.yaml");
  EXPECT_EQ(problems[1].file, "Menu.yaml");
  EXPECT_EQ(problems[1].line, 2);
  // Other is not in the build order and is still checked.
  EXPECT_EQ(problems[2].file, "Other.yaml");
}

TEST(SceneChecker, AReferenceBreakingItsMarkNamesTheFileLineAndFieldAtLoadAndInTheCheck) {
  data_test::registerProbeTypes();
  // The prefab leaves its hitch to the scenes that place it; one sets it through an override. The
  // cart keeps every mark: its pin is there for its next, its sign has the Marker, its chain is whole.
  std::map<std::string, std::string> files = {
      {"build.yaml", "scenes: [Yard]\n"},
      {"Yard.yaml", "objects:\n- {name: Post}\n- prefab: trailer\n  overrides: [{path: Bar, components: [{type: Hitch, fields: {to: /Post}}]}]\n"
                    "- {name: Sign, components: [{type: Marker}]}\n"
                    "- {name: Cart, components: [{type: Hitch, fields: {to: /Post, next: /Post, nextPin: /Sign, sign: /Sign, chain: [/Post, /Sign]}}]}\n"},
      {"prefabs/trailer.yaml", "object:\n  name: Trailer\n  children:\n    - name: Bar\n      components: [{type: Hitch}]\n"},
  };
  {
    std::ostringstream out;
    EXPECT_EQ(engine::checkScenes(engine::memorySceneFiles(files), out), 0) << out.str();
  }
  const std::string cart = "objects:\n- {name: Post}\n- {name: Cart, components: [{type: Hitch, fields: ";
  const std::string cases[][3] = {  // what, the yard, the one line
      {"the instance sets nothing", "objects:\n- {name: Post}\n- prefab: trailer\n",
       "prefabs/trailer.yaml:5:27: /Trailer/Bar Hitch.to: a required reference is not set"},
      {"the override sets another field", "objects:\n- {name: Post}\n- prefab: trailer\n  overrides: [{path: Bar, components: [{type: Hitch, fields: {spare: /Post}}]}]\n",
       "Yard.yaml:4:47: /Trailer/Bar Hitch.to: a required reference is not set"},
      {"written out as null", cart + "{to: null}}]}\n", "Yard.yaml:3:36: /Cart Hitch.to: a required reference is not set"},
      {"a next without its pin", cart + "{to: /Post, next: /Post}}]}\n",
       "Yard.yaml:3:36: /Cart Hitch.nextPin: a required reference is not set (next is set)"},
      {"a sign without the Marker it must carry", cart + "{to: /Post, sign: /Post}}]}\n",
       "Yard.yaml:3:36: /Cart Hitch.sign: /Post has no Marker"},
      {"a gap in the chain", cart + "{to: /Post, chain: [/Post, null]}}]}\n",
       "Yard.yaml:3:36: /Cart Hitch.chain[1]: a required reference is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    files["Yard.yaml"] = c[1];
    std::ostringstream out;
    EXPECT_EQ(engine::checkScenes(engine::memorySceneFiles(files), out), 1);
    EXPECT_NE(out.str().find(c[2]), std::string::npos) << out.str();
    // Loading the scene to play it fails with the same line.
    testing_support::TestWorld w;
    engine::SceneFileLoader loader(w.world, engine::memorySceneFiles(files));
    const auto error = loader.loadScene("Yard");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), c[2]);
    EXPECT_EQ(w.world.find("Post"), nullptr) << "nothing of the scene stays";
  }
}

}  // namespace
