// Progress in the key-value store: defaults, full rewrites on every change, reset, restart.
#include "engine/store/key_value_store.h"
#include "game/flow/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using engine::KeyValueStore;
using game::Preferences;

/// A fresh store installed as the current one, and a Preferences that has not loaded yet.
class PreferencesTest : public ::testing::Test {
 protected:
  // Once the store is installed and the old instance dropped, the next Preferences::Instance()
  // loads from this empty store and not from what an earlier test left.
  PreferencesTest() : store(KeyValueStore::inMemory()) {
    previous = KeyValueStore::setCurrent(store.get());
    Preferences::discardInstance();
  }
  ~PreferencesTest() override {
    // The instance is dropped while its store still exists, and the current store is switched back
    // before `store` frees it.
    Preferences::discardInstance();
    KeyValueStore::setCurrent(previous);
  }
  std::unique_ptr<KeyValueStore> store;
  KeyValueStore* previous = nullptr;
};

TEST_F(PreferencesTest, EmptyStoreGivesTheDefaults) {
  const Preferences& p = Preferences::Instance();
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.LevelUnlock(), 1);
  EXPECT_EQ(p.RateUs(), 1);
  EXPECT_EQ(p.Score(), 0);
  EXPECT_EQ(p.Sword1Unlock(), 0);
  EXPECT_EQ(p.Sword2Unlock(), 0);
  EXPECT_EQ(p.Control(), 1);
  EXPECT_EQ(p.SwordSelected(), 1);
  // Defaults live only in the working copy until the first setter call writes them out.
  EXPECT_TRUE(store->entries().empty()) << "loading writes nothing";
}

TEST_F(PreferencesTest, StoredValuesAreLoadedOnceAsTheyAre) {
  store->setInt("level", 4);
  store->setInt("levelUnlock", 7);
  store->setInt("rateUs", -3);  // taken as stored, no clamping
  store->commit();
  Preferences& p = Preferences::Instance();
  EXPECT_EQ(p.Level(), 4);
  EXPECT_EQ(p.LevelUnlock(), 7);
  EXPECT_EQ(p.RateUs(), -3);
  store->setInt("level", 9);  // the store is read only at creation
  // Instance() hands back the same working copy, so the 9 goes unseen, and the next setter call
  // would overwrite it with 4.
  EXPECT_EQ(Preferences::Instance().Level(), 4);
}

TEST_F(PreferencesTest, EverySetRewritesAllEightKeysAndCommits) {
  using Setter = void (Preferences::*)(std::int32_t);
  // Each key is paired with its setter, so one that changes the wrong value is caught: 5 is none
  // of the defaults and must turn up under the paired key.
  const std::pair<const char*, Setter> setters[] = {
      {"level", &Preferences::setLevel},          {"levelUnlock", &Preferences::setLevelUnlock},
      {"score", &Preferences::setScore},          {"rateUs", &Preferences::setRateUs},
      {"swordSelected", &Preferences::setSwordSelected}, {"sword1Unlock", &Preferences::setSword1Unlock},
      {"sword2Unlock", &Preferences::setSword2Unlock},   {"control", &Preferences::setControl},
  };
  for (const auto& [key, set] : setters) {
    SCOPED_TRACE(key);
    // Each round begins with an empty store and a new instance, so the eight entries found
    // afterwards can only come from the single setter call.
    store->deleteAll();
    store->commit();
    Preferences::discardInstance();
    Preferences& p = Preferences::Instance();
    (p.*set)(5);
    EXPECT_FALSE(store->hasPendingWrites()) << "committed at once";
    EXPECT_EQ(store->entries().size(), 8u);
    EXPECT_EQ(store->getInt(key, -1), 5);
  }
  // The last round set only "control", so the other keys hold their defaults again.
  EXPECT_EQ(store->getInt("level", -1), 1) << "the others keep the values held";
  EXPECT_EQ(store->getInt("sword1Unlock", -1), 0);
}

TEST_F(PreferencesTest, SettingTheSameValueStillRewritesTheStore) {
  // Created before the store is changed below, so its working copy holds score 0. Setting the
  // level to the 1 it already has must still write all keys, which replaces the 99.
  Preferences& p = Preferences::Instance();
  store->setInt("score", 99);  // changed behind its back, not committed
  p.setLevel(p.Level());
  EXPECT_EQ(store->getInt("score", -1), 0) << "the working copy was written back";
  EXPECT_FALSE(store->hasPendingWrites());
}

TEST_F(PreferencesTest, ResetClearsEveryKeyIncludingTheConsent) {
  Preferences& p = Preferences::Instance();
  p.setLevelUnlock(6);
  p.setLevel(3);
  // This key is not among the eight that Preferences writes, so it disappears only if Reset()
  // clears the whole store.
  store->setInt("PolicyAgreed", 1);
  store->commit();
  p.Reset();
  EXPECT_FALSE(store->has("PolicyAgreed"));
  // `p` is still the same object: Reset() returns its values to the defaults in place and does not
  // write them to the store.
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.LevelUnlock(), 1);
  EXPECT_TRUE(store->entries().empty());
  EXPECT_FALSE(store->hasPendingWrites());
}

TEST(PreferencesRestart, ProgressSurvivesAReopenedStoreFile) {
  // The process id keeps test processes running side by side out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("rc_prefs_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto file = dir / "prefs.sqlite";
  KeyValueStore* previous = nullptr;
  {
    auto store = KeyValueStore::open(file);
    previous = KeyValueStore::setCurrent(store.get());
    Preferences::discardInstance();
    Preferences::Instance().setLevelUnlock(7);
    Preferences::Instance().setLevel(5);
    // Switched back before `store` closes at the end of the block, so the current pointer does not
    // outlive it.
    KeyValueStore::setCurrent(previous);
  }
  Preferences::discardInstance();  // a new launch
  {
    // With the old instance discarded, the file is the only way 7 and 5 can get here.
    auto store = KeyValueStore::open(file);
    KeyValueStore::setCurrent(store.get());
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 7);
    EXPECT_EQ(Preferences::Instance().Level(), 5);
    Preferences::discardInstance();
    KeyValueStore::setCurrent(previous);
  }
  std::filesystem::remove_all(dir);
}

// A second game run in one process installs a store of its own: the progress is read from it,
// not kept from the store before, even when the new store sits where the old one was freed.
TEST_F(PreferencesTest, AnotherCurrentStoreIsReadAfresh) {
  store->setInt(Preferences::kLevelUnlockKey, 2);
  EXPECT_EQ(Preferences::Instance().LevelUnlock(), 2);
  // The old store is freed before the new one is made, so both may get the same address; comparing
  // store pointers alone could not tell them apart.
  store.reset();
  store = KeyValueStore::inMemory();
  store->setInt(Preferences::kLevelUnlockKey, 7);
  KeyValueStore::setCurrent(store.get());
  EXPECT_EQ(Preferences::Instance().LevelUnlock(), 7);
  // This write must reach the new store, and it must not make the next Instance() call load again.
  Preferences::Instance().setLevel(5);
  EXPECT_EQ(store->getInt(Preferences::kLevelKey, 0), 5);
  EXPECT_EQ(Preferences::Instance().Level(), 5) << "the same store: the working copy stays";
}

}  // namespace
