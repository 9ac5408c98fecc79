/*
 * Checks that a store which cannot save puts one notice on the menu scenes, and that neither the
 * level scene nor a working store shows any. Each case steps a new world once and reads the texts
 * left in its draw list.
 */
#include "app/store_notice.h"

#include "engine/render/ui_draw_list.h"
#include "engine/store/key_value_store.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

/// The notice texts in the draw list.
std::vector<std::string> notices(const engine::UiDrawList& list) {
  std::vector<std::string> out;
  for (const auto& item : list.items()) {
    if (const auto* t = std::get_if<engine::UiText>(&item)) out.push_back(t->text);
  }
  return out;
}

TEST(StoreNotice, ShownOnTheMenusOnlyWhileProgressCannotBeSaved) {
  std::string pattern = (fs::temp_directory_path() / "rc-notice-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so from here on pattern holds the real folder's path,
  // which the cleanup relies on.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folderInTheWay = fs::path(pattern) / "prefs.sqlite";
  // A folder where the database file belongs cannot be opened as one, even by root, whom file
  // modes would not stop.
  fs::create_directories(folderInTheWay);

  auto stuck = engine::KeyValueStore::open(folderInTheWay);
  auto fine = engine::KeyValueStore::inMemory();
  struct Case {
    const char* scene;
    const engine::KeyValueStore* store;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"MainMenu", stuck.get(), true},
      {"LevelSelection", stuck.get(), true},
      {"GamePlay", stuck.get(), false},
      {"MainMenu", fine.get(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.shown ? " shown" : " hidden"));
    testing_support::TestWorld w;
    engine::UiDrawList list;
    w.world.provide(list);
    w.world.addSystem<app::StoreNoticeSystem>(*c.store);
    w.world.createScene(c.scene);
    w.step();
    const auto texts = notices(list);
    if (c.shown) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0], "Progress can't be saved: " + folderInTheWay.string() + " is a folder");
    } else {
      EXPECT_TRUE(texts.empty());
    }
  }
  // The store is closed first, so the check also covers what closing does to the folder.
  stuck.reset();
  EXPECT_TRUE(fs::is_directory(folderInTheWay));
  fs::remove_all(pattern);
}

}  // namespace
