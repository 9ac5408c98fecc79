// Scenes from files through the world's scene manager: build order, loads at the end of the
// frame, objects kept by DontDestroyOnLoad, and a failed load that leaves nothing behind.

#include "tests/engine/data/probe_components.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

namespace {

using testing_support::installYamlScenes;
using testing_support::TestWorld;

// Build.yaml fixes the indexes: Privacy 0, MainMenu 1, Broken 2. Sandbox is left out of it on
// purpose of the tests that load by name. Broken puts a good object before the one with the
// unknown type, so its load fails after an object has already been accepted.
const std::map<std::string, std::string> kFiles = {
    {"build.yaml", "scenes:\n  - Privacy\n  - MainMenu\n  - Broken\n"},
    {"Privacy.yaml", "objects:\n- {name: Consent, components: [{type: Probe}]}\n- {name: Sdk, components: [{type: Probe}]}\n"},
    {"MainMenu.yaml", "objects:\n- {name: Canvas, children: [{name: btnPlay, components: [{type: Probe}]}]}\n"},
    {"Broken.yaml", "objects:\n- {name: Half, components: [{type: Probe}]}\n- {name: Bad, components: [{type: Nope}]}\n"},
    {"Sandbox.yaml", "objects: [{name: Crate}]\n"},
};

// Gives every test a new world with kFiles installed but no scene loaded yet, so a test picks its
// own first scene.
class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scenes name the type Probe, which must be registered before one of them loads, or the
    // load would end like that of Broken.yaml. This runs before every test, so it has to stand
    // being called again.
    data_test::registerProbeTypes();
    // The returned error tests false on success. ASSERT in SetUp keeps the test body from running
    // on a world without scenes.
    const auto error = installYamlScenes(w, kFiles);
    ASSERT_FALSE(error) << error->text();
  }
  TestWorld w;
};

TEST_F(SceneManagerTest, BuildOrderComesFromTheBuildFile) {
  EXPECT_EQ(w.world.buildOrder(), (std::vector<std::string>{"Privacy", "MainMenu", "Broken"}));
  // loadSceneNow builds the scene within the call, so the checks below need no step.
  ASSERT_TRUE(w.world.loadSceneNow(w.world.buildOrder().front()));
  EXPECT_EQ(w.world.activeScene().name, "Privacy");
  EXPECT_EQ(w.world.activeScene().buildIndex, 0);
  EXPECT_NE(w.world.find("/Consent"), nullptr);
}

TEST_F(SceneManagerTest, LoadsAtTheEndOfTheFrameKeepingOnlyDontDestroyOnLoad) {
  ASSERT_TRUE(w.world.loadSceneNow("Privacy"));
  engine::GameObject* sdk = w.world.find("/Sdk");
  ASSERT_NE(sdk, nullptr);
  w.world.dontDestroyOnLoad(*sdk);
  // A Ref turns false once its object is destroyed, which lets the test ask about Consent after
  // the load. The plain pointer sdk can only be compared with what find returns.
  engine::Ref<engine::GameObject> consent(w.world.find("/Consent"));

  // Index 1 is MainMenu, the second name in build.yaml. The call only queues the load; the step
  // below carries it out.
  w.world.loadScene(1);
  EXPECT_TRUE(consent);  // nothing changes before the frame ends
  EXPECT_EQ(w.world.find("/Canvas/btnPlay"), nullptr);
  w.step();
  EXPECT_EQ(w.world.activeScene().name, "MainMenu");
  EXPECT_EQ(w.world.activeScene().buildIndex, 1);
  EXPECT_FALSE(consent);
  EXPECT_EQ(w.world.find("/Sdk"), sdk);
  EXPECT_NE(w.world.find("/Canvas/btnPlay"), nullptr);
  // The two roots are the kept Sdk and the new Canvas; btnPlay is a child and does not count.
  EXPECT_EQ(w.world.roots().size(), 2u);
  EXPECT_EQ(w.log.count("awake /Sdk"), 1u);  // kept, not rebuilt

  w.world.loadScene("Sandbox");  // any scene file loads by name, listed or not
  w.step();
  // A scene that build.yaml does not list has no place in the order and reports -1, while the load
  // itself works the same.
  EXPECT_EQ(w.world.activeScene().buildIndex, -1);
  EXPECT_NE(w.world.find("/Crate"), nullptr);
  EXPECT_EQ(w.world.find("/Canvas"), nullptr);
  EXPECT_EQ(w.world.find("/Sdk"), sdk);
}

TEST_F(SceneManagerTest, AFailedLoadLeavesNothingHalfBuiltAndStopsTheRun) {
  ASSERT_TRUE(w.world.loadSceneNow("MainMenu"));
  // Broken is listed in build.yaml and its file exists, so installing the scenes succeeds and the
  // error only shows when the file is loaded in the step below.
  w.world.loadScene("Broken");
  w.step();
  EXPECT_TRUE(w.world.quitRequested());
  EXPECT_EQ(w.world.find("/Half", true), nullptr);
  // The scene that was active is gone too: a failed load does not fall back to MainMenu, and the
  // run is asked to quit instead.
  EXPECT_EQ(w.world.find("/Canvas", true), nullptr);
  // Half stands before Bad in the file, yet its awake must not have run. Awake calls therefore
  // have to wait until the whole scene is built.
  EXPECT_FALSE(w.log.contains("awake /Half"));
  // The position is that of the value at fault: 'Nope' starts at column 35 of the third line,
  // after "objects:" and the line of Half.
  EXPECT_TRUE(w.log.contains("Broken.yaml:3:35: /Bad: unknown component type 'Nope'"));
  ASSERT_NE(w.world.get<engine::SceneFileLoader>(), nullptr);
  ASSERT_TRUE(w.world.get<engine::SceneFileLoader>()->lastError());
  EXPECT_EQ(w.world.get<engine::SceneFileLoader>()->lastError()->line, 3);
  EXPECT_EQ(w.world.get<engine::SceneFileLoader>()->failedSceneLoads(), 1);

  w.step(2);  // frames go on after the failure: the torn-down build is gone, not swept again
  EXPECT_EQ(w.world.objectCount(), 0u);
  EXPECT_FALSE(w.log.contains("awake /Half"));
}

TEST_F(SceneManagerTest, SceneNamesNeverLeaveTheScenesFolder) {
  // If paths were resolved first, "prefabs/../Privacy" would lead to a scene that exists. It must
  // still be refused, so the form of the name is judged and not whether a file is found.
  for (const char* name : {"../build", "/etc/passwd", "prefabs/../Privacy", ".hidden", ""}) {
    auto* loader = w.world.get<engine::SceneFileLoader>();
    // The loader is called directly here and hands its error back at once, without the queue and
    // the quit request of World::loadScene.
    const auto error = loader->loadScene(name);
    ASSERT_TRUE(error) << name;
    EXPECT_NE(error->message.find("is not a scene name"), std::string::npos) << error->text();
  }
  EXPECT_EQ(w.world.objectCount(), 0u);
}

TEST_F(SceneManagerTest, AMissingSceneIsNamedAndFailsTheLoad) {
  auto* loader = w.world.get<engine::SceneFileLoader>();
  ASSERT_NE(loader, nullptr);
  const auto error = loader->loadScene("Nowhere");
  ASSERT_TRUE(error);
  // The text has no line number, unlike that of Broken.yaml, because there is no file to point
  // into.
  EXPECT_EQ(error->text(), "Nowhere.yaml: no scene named 'Nowhere'");
  EXPECT_EQ(loader->failedSceneLoads(), 1);
}

// Counts the reads of each file, to see a scene's text is read once however often it loads
// (and not at all when the build order only checks it is there).
class CountingFiles final : public engine::SceneFiles {
 public:
  explicit CountingFiles(std::shared_ptr<engine::SceneFiles> files) : files_(std::move(files)) {}
  std::optional<std::string> read(const std::string& path) const override {
    ++reads[path];
    return files_->read(path);
  }
  bool exists(const std::string& path) const override { return files_->exists(path); }
  std::vector<std::string> list() const override { return files_->list(); }
  std::string displayName(const std::string& path) const override { return files_->displayName(path); }
  // Mutable because read() is const in the interface and still has to count.
  mutable std::map<std::string, int> reads;

 private:
  std::shared_ptr<engine::SceneFiles> files_;
};

TEST(SceneFileReads, ASceneIsReadOnceForEveryLoadOfIt) {
  data_test::registerProbeTypes();
  TestWorld w;
  auto files = std::make_shared<CountingFiles>(engine::memorySceneFiles(
      {{"build.yaml", "scenes: [Sandbox]\n"}, {"Sandbox.yaml", "objects: [{name: Crate}]\n"}}));
  // The world shares ownership of the files, so the test can keep its own pointer and look at the
  // counts later.
  const auto installed = engine::installSceneFiles(w.world, files);
  ASSERT_FALSE(installed) << installed->text();
  // The lookup adds a missing entry as 0, so 0 means that no read took place, although installing
  // has already checked that Sandbox exists.
  EXPECT_EQ(files->reads["Sandbox.yaml"], 0);
  auto* loader = w.world.get<engine::SceneFileLoader>();
  ASSERT_NE(loader, nullptr);
  // A false result means no error. All three loads must succeed, or a single read would prove
  // nothing.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(loader->loadScene("Sandbox"));
  EXPECT_EQ(files->reads["Sandbox.yaml"], 1);
}

TEST(SceneBuildOrder, ProblemsOfTheBuildFileAreReported) {
  data_test::registerProbeTypes();
  struct Case {
    const char* build;
    const char* message;
  } cases[] = {
      {"scenes: []\n", "at least the launch scene"},
      {"scenes: [A, A]\n", "listed twice"},
      {"scenes: [A, Missing]\n", "no scene file Missing.yaml"},
      {"scenes: [../etc/passwd]\n", "a scene name is"},
      {"scene: [A]\n", "unknown key"},
  };
  // A.yaml exists in each case, so only the build file can be at fault. A new world per case keeps
  // a loader from an earlier case out of the last check.
  for (const Case& c : cases) {
    TestWorld w;
    const auto error = installYamlScenes(w, {{"build.yaml", c.build}, {"A.yaml", "objects: []"}});
    ASSERT_TRUE(error) << c.build;
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->text();
    // A failed install leaves no loader in the world, so callers must expect null from get after
    // an error.
    EXPECT_EQ(w.world.get<engine::SceneFileLoader>(), nullptr);
  }
  TestWorld w;
  EXPECT_TRUE(installYamlScenes(w, {{"A.yaml", "objects: []"}}));  // no build file at all
}

}  // namespace
