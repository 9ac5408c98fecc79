// The scene checker: every scene and prefab of a set of files, each problem reported once with
// its file and line, and a non-zero result on any.

#include "engine/data/scene_checker.h"
#include "tests/engine/data/probe_components.h"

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

}  // namespace
