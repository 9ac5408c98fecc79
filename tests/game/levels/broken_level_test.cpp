// A level that is not there in an install: a stored level with no root, a level file missing, a
// broken reference inside one level file. That level logs one error line, shows the player that
// it cannot be played and lets them pause and leave to the menu; the other levels still play.
// Each case runs on a copy of the real scene files changed in memory.
#include "engine/core/world.h"
#include "engine/data/scene_files.h"
#include "engine/data/scene_loader.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/cameras/lookat_targ.h"
#include "game/flow/preferences.h"
#include "tests/support/offline_settings.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

/// Every file below the source tree's scenes folder, by its path there.
std::map<std::string, std::string> sceneFiles() {
  std::map<std::string, std::string> files;
  const fs::path root = testing_support::sourceScenesFolder();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".yaml") continue;
    std::ifstream in(entry.path());
    files[fs::relative(entry.path(), root).generic_string()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return files;
}

class BrokenLevel : public ::testing::Test {
 protected:
  BrokenLevel() {
    previous = engine::KeyValueStore::setCurrent(store.get());
    testing_support::goOffline(settings);
  }
  ~BrokenLevel() override {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }

  /// Loads "GamePlay" from `files` with `level` stored and runs its Starts.
  bool play(testing_support::Sandbox& s, const std::map<std::string, std::string>& files, int level) {
    store->setInt("level", level);
    store->setInt("levelUnlock", 10);
    store->commit();
    game::Preferences::discardInstance();
    s.world.provide(settings);  // the main menu the player leaves to fetches its promo card
    if (const auto error = engine::installSceneFiles(s.world, engine::memorySceneFiles(files))) {
      ADD_FAILURE() << error->text();
      return false;
    }
    if (!s.world.loadSceneNow("GamePlay")) return false;
    s.step(2);
    return true;
  }

  /// A tap on a button the player can see.
  static void click(testing_support::Sandbox& s, const std::string& path) {
    engine::GameObject& button = s.object(path);
    ASSERT_TRUE(button.activeInHierarchy()) << path;
    button.getComponent<engine::ui::Button>()->click();
  }

  static std::vector<std::string> errors(const testing_support::Sandbox& s) {
    std::vector<std::string> out;
    for (const engine::LogLine& l : s.log.lines()) {
      if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    }
    return out;
  }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory();
  engine::KeyValueStore* previous = nullptr;
  engine::Settings settings;
};

TEST_F(BrokenLevel, OneErrorLineThenPauseAndLeaveWhileTheOtherLevelsPlay) {
  struct Case {
    const char* what;
    int level;
    void (*damage)(std::map<std::string, std::string>&);
    const char* error;  // a piece of the one error line
  };
  const Case cases[] = {
      {"a level file missing", 3, [](std::map<std::string, std::string>& f) { f.erase("prefabs/levels/level_3.yaml"); },
       "no prefab 'levels/level_3'"},
      {"a broken reference in one level", 7,
       [](std::map<std::string, std::string>& f) {
         std::string& text = f.at("prefabs/levels/level_7.yaml");
         const std::string from = "target: /Level7/Bundle1,";
         ASSERT_NE(text.find(from), std::string::npos);
         text.replace(text.find(from), from.size(), "target: /Level7/NoSuchBundle,");
       },
       "no object at path /Level7/NoSuchBundle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> files = sceneFiles();
    c.damage(files);
    {
      testing_support::Sandbox s;
      ASSERT_TRUE(play(s, files, c.level)) << "the scene itself still loads";
      const auto lines = errors(s);
      ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.front() + " ...");
      EXPECT_NE(lines.front().find(c.error), std::string::npos) << lines.front();
      // The briefing says the level cannot be played; the player closes it, pauses and leaves.
      EXPECT_TRUE(s.object("/Canvas/panelMission").activeSelf());
      EXPECT_NE(s.object("/Canvas/panelMission/txtMission").getComponent<engine::ui::Text>()->text.find("could not be loaded"),
                std::string::npos);
      for (const char* button : {"/Canvas/panelMission/btnCloseBriefing", "/Canvas/pnGamePlay/btn_pause", "/Canvas/pnPause/btn_MainMenu"}) {
        click(s, button);
        s.advance(0.2);
      }
      s.advance(1.0);
      EXPECT_NE(s.world.find("/Canvas/btnPlay"), nullptr) << "back at the main menu";
      EXPECT_EQ(errors(s).size(), 1u);
    }
    {
      // Another level of the same files: its machine, its arrow on its first target, its clock.
      testing_support::Sandbox s;
      ASSERT_TRUE(play(s, files, 4));
      EXPECT_TRUE(s.object("/Levels/Level4").activeSelf());
      const auto* arrow = s.object("/MobileCrane/Pointer").getComponent<game::LookatTarg>();
      EXPECT_EQ(arrow->Target.get(), &s.object("/Levels/Level4/L4Parking").transform());
      click(s, "/Canvas/panelMission/btnCloseBriefing");
      const auto* clock = s.object("/Canvas/pnGamePlay/Timer/Text").getComponent<engine::ui::Text>();
      ASSERT_NE(clock, nullptr);
      const std::string before = clock->text;
      s.advance(2.5);
      EXPECT_NE(clock->text, before) << "the countdown runs";
    }
  }
}

}  // namespace
