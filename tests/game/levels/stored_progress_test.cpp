// Stored progress the game could not have written (a hand-edited or damaged store), played
// through the real level list and "GamePlay": which level is played, which tiles are open,
// the one line naming the value, and a store left as it was until the player's own progress.
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_selection.h"
#include "game/flow/preferences.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace {

namespace fs = std::filesystem;
using Value = engine::KeyValueStore::Value;

const std::int64_t k2to40 = std::int64_t{1} << 40;

/// A store file holding `level` and `levelUnlock` exactly as given, written past the store's
/// own 32-bit setter (as another program could).
fs::path storeWith(const fs::path& folder, const Value& level, const Value& unlock) {
  const fs::path file = folder / "prefs.sqlite";
  fs::remove(file);
  {
    auto store = engine::KeyValueStore::open(file);
    store->setInt("PolicyAgreed", 1);
    store->commit();
  }
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* put = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &put, nullptr), SQLITE_OK);
  for (const auto& [key, value] : {std::pair<const char*, const Value&>{"level", level}, {"levelUnlock", unlock}}) {
    sqlite3_bind_text(put, 1, key, -1, SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int64_t>(&value)) sqlite3_bind_int64(put, 2, *i);
    else sqlite3_bind_text(put, 2, std::get<std::string>(value).c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(put), SQLITE_DONE);
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  sqlite3_close(db);
  return file;
}

std::string shown(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  return "\"" + std::get<std::string>(v) + "\"";
}

struct Row {
  Value level, unlock;
  int played, unlocked;
  const char* named;  // what the one line names; nullptr: the values are sound, no line
};

TEST(StoredProgress, BadValuesOfEitherKeyPlayTheHighestUnlockedLevelAndAreNamedOnceButKept) {
  const Row rows[] = {
      // levelUnlock out of range or not a number, the stored level 1
      {1, -5, 1, 1, "levelUnlock -5"},
      {1, 0, 1, 1, "levelUnlock 0"},
      {1, 1, 1, 1, nullptr},
      {1, 10, 1, 10, nullptr},
      {1, 11, 1, 10, "levelUnlock 11"},
      {1, 999, 1, 10, "levelUnlock 999"},
      {1, std::string("abc"), 1, 1, "levelUnlock \"abc\""},
      {1, k2to40, 1, 10, "levelUnlock 1099511627776"},
      // level outside the unlocked 1..5 or not a number
      {-5, 5, 5, 5, "level -5"},
      {0, 5, 5, 5, "level 0"},
      {1, 5, 1, 5, nullptr},
      {10, 5, 5, 5, "level 10"},
      {11, 5, 5, 5, "level 11"},
      {999, 5, 5, 5, "level 999"},
      {std::string("abc"), 5, 5, 5, "level \"abc\""},
      {k2to40, 5, 5, 5, "level 1099511627776"},
      // both at once: one line names both
      {999, std::string("abc"), 1, 1, "levelUnlock \"abc\" is not a number, 1 level unlocked; level 999"},
  };
  const fs::path folder = fs::temp_directory_path() / ("rc-stored-progress-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + shown(r.level) + ", levelUnlock " + shown(r.unlock));
    auto store = engine::KeyValueStore::open(storeWith(folder, r.level, r.unlock));
    engine::KeyValueStore* previous = engine::KeyValueStore::setCurrent(store.get());
    game::Preferences::discardInstance();
    {
      testing_support::Sandbox s;
      // The level list, then the level it would start.
      ASSERT_TRUE(s.load("LevelSelection"));
      s.step();
      int open = 0;
      const int tiles = static_cast<int>(s.object("/Canvas/Levels").transform().childCount());
      for (int n = 1; n <= tiles; ++n) {
        const bool on = s.object("/Canvas/Levels/Level" + std::to_string(n)).getComponent<engine::ui::Button>()->interactable;
        EXPECT_EQ(on, n <= r.unlocked) << "tile " << n;
        open += on ? 1 : 0;
      }
      EXPECT_EQ(open, r.unlocked);

      ASSERT_TRUE(s.load("GamePlay"));
      s.step(2);
      const game::LevelManager* levels = game::LevelManager::in(s.world);
      ASSERT_NE(levels, nullptr);
      EXPECT_EQ(levels->currentLevel(), r.played);
      EXPECT_EQ(levels->unlockedLevels(), r.unlocked);
      for (int n = 1; n <= levels->levelCount(); ++n) {
        EXPECT_EQ(s.object("/Levels/Level" + std::to_string(n)).activeSelf(), n == r.played) << "level " << n;
      }

      int lines = 0;
      for (const engine::LogLine& l : s.log.lines()) {
        if (l.text.find("stored progress mended") == std::string::npos) continue;
        ++lines;
        if (r.named) {
          EXPECT_NE(l.text.find(r.named), std::string::npos) << l.text;
        }
      }
      EXPECT_EQ(lines, r.named ? 1 : 0) << "one line for the list and the level";
    }
    // Nothing written back: the store holds what it held.
    EXPECT_EQ(store->value("level"), r.level);
    EXPECT_EQ(store->value("levelUnlock"), r.unlock);
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }
  fs::remove_all(folder);
}

TEST(StoredProgress, ThePlayersOwnTapWritesTheMendedProgress) {
  const fs::path folder = fs::temp_directory_path() / ("rc-stored-tap-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  auto store = engine::KeyValueStore::open(storeWith(folder, std::string("abc"), k2to40));
  engine::KeyValueStore* previous = engine::KeyValueStore::setCurrent(store.get());
  game::Preferences::discardInstance();
  {
    testing_support::Sandbox s;
    ASSERT_TRUE(s.load("LevelSelection"));
    s.step();
    auto* list = s.world.findObjectOfType<game::LevelSelection>();
    ASSERT_NE(list, nullptr);
    list->btnSelectLevel(3);  // the third tile, open now that every level counts as unlocked
  }
  EXPECT_EQ(store->getInt("level", -1), 3);
  EXPECT_EQ(store->getInt("levelUnlock", -1), 10);
  game::Preferences::discardInstance();
  engine::KeyValueStore::setCurrent(previous);
  fs::remove_all(folder);
}

}  // namespace
