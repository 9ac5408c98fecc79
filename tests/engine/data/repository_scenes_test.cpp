// The scene files of the repository: every scene and prefab loads with the game's own types, the
// launch scene plays headless, and a broken copy is caught naming its file and line.

#include "app/register_types.h"
#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_checker.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

std::string sourceFolder(const char* sub) {
  const char* root = std::getenv("RC_SOURCE_DIR");
  return std::string(root ? root : ".") + "/" + sub;
}
std::string scenesFolder() { return sourceFolder("scenes"); }

/// Each checked world loads its sounds from the game's folder, as check-scenes has it.
void withGameSounds(engine::World& world) { world.addSystem<engine::AudioSystem>(engine::AudioOutput::None, sourceFolder("assets/sounds")); }

class RepositoryScenes : public ::testing::Test {
 protected:
  // Scene text names components by registered name, so the game's types must be in the registry
  // before any file is read.
  void SetUp() override { app::registerAllTypes(engine::registry()); }
};

TEST_F(RepositoryScenes, EverySceneAndPrefabLoads) {
  std::ostringstream report;
  EXPECT_EQ(engine::checkScenes(scenesFolder(), report, &withGameSounds), 0) << report.str();
}

TEST_F(RepositoryScenes, TheLaunchSceneIsBuildIndexZeroAndPlays) {
  testing_support::TestWorld w;
  const auto error = engine::installSceneFiles(w.world, scenesFolder());
  ASSERT_FALSE(error) << error->text();
  ASSERT_FALSE(w.world.buildOrder().empty());
  ASSERT_TRUE(w.world.loadSceneNow(w.world.buildOrder().front()));
  EXPECT_EQ(w.world.activeScene().buildIndex, 0);
  EXPECT_FALSE(w.world.roots().empty());
  w.advance(2.0);
  // Problems met while playing do not stop the scene, so two seconds of play are judged by the
  // log: a single error line fails the test.
  for (const engine::LogLine& line : w.log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(RepositoryScenes, TheGameLoadsEveryAssetKindItsScenesName) {
  testing_support::TestWorld w;
  withGameSounds(w.world);
  const auto error = testing_support::loadYaml(w, R"(
objects:
  - name: Truck
    components:
      - {type: MeshRenderer, fields: {mesh: box, material: asphalt}}
      - {type: AudioSource, fields: {clip: button_click}}
)");
  ASSERT_FALSE(error) << error->text();
}

TEST_F(RepositoryScenes, ABrokenCopyIsCaughtWithFileAndLine) {
  auto real = engine::folderSceneFiles(scenesFolder());
  std::map<std::string, std::string> copy;
  for (const std::string& path : real->list()) copy[path] = *real->read(path);
  std::vector<std::string> order;
  {
    engine::World world;
    ASSERT_FALSE(engine::SceneFileLoader(world, real).readBuildOrder(order));
  }
  const std::string launch = order.front() + ".yaml";
  std::string& text = copy[launch];
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  text += "  - name: Broken\n    components: [{type: NoSuchComponent}]\n";
  // A sound the game's folder lacks is caught too: each checked world has the game's sounds.
  copy["Horn.yaml"] = "objects:\n- {name: Horn, components: [{type: AudioSource, fields: {clip: no_such_horn}}]}\n";
  std::ostringstream report;
  EXPECT_EQ(engine::checkScenes(engine::memorySceneFiles(copy), report, &withGameSounds), 1);
  const std::string expected = launch + ":" + std::to_string(lines + 2) + ":25: /Broken: unknown component type 'NoSuchComponent'";
  EXPECT_NE(report.str().find(expected), std::string::npos) << report.str();
  EXPECT_NE(report.str().find("Horn.yaml:2:64: /Horn AudioSource.clip: cannot load audio 'no_such_horn'"), std::string::npos)
      << report.str();
}

}  // namespace
