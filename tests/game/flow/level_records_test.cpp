// A level's stars and best time: earned from the countdown's time left, kept in the store in the
// level-end commit, never lowered by a worse replay.
#include "tests/game/flow/flow_fixture.h"

#include "game/flow/level_records.h"

namespace flow_test {
namespace {

// A level's countdown as the game manager reads it.
class FixedClock final : public engine::Behaviour, public game::LevelClock {
 public:
  // The tests count on this length: with 80 s used, 120 s or 60 % are left.
  double limit = 200.0;
  double used = 0.0;
  double limitSeconds() const override { return limit; }
  double usedSeconds() const override { return used; }
};

class LevelRecordsTest : public FlowTest {
 protected:
  /// Plays level `level` once, completing it after `used` of a 200 s countdown.
  const game::GameManager::LevelResult& complete(int level, double used, int unlock = 10) {
    // The world is kept in the fixture and not on the stack, because the result returned below is
    // a reference into this scene's game manager and has to outlive the call.
    worlds.push_back(std::make_unique<testing_support::TestWorld>());
    testing_support::TestWorld& tw = *worlds.back();
    storeProgress(level, unlock);
    levelRoots.clear();
    buildSceneIn(tw, 10);
    tw.step();
    engine::GameObject& root = *levelRoots[static_cast<std::size_t>(level - 1)];
    // The clock sits on the played level's own root, index level - 1, and gets its used time
    // before LevelComplete() reads it.
    root.addComponent<FixedClock>()->used = used;
    gm->LevelComplete();
    return gm->levelResult();
  }
  std::vector<std::unique_ptr<testing_support::TestWorld>> worlds;
};

TEST_F(LevelRecordsTest, StarsFromTheShareOfTheCountdownLeft) {
  struct Case {
    double leftShare;
    int stars;
  };
  // Both limits are inclusive: 0.50 still earns 3 stars and 0.25 still earns 2. These two shares
  // are exact in binary, giving 100 s and 150 s used, so rounding cannot tip them over the limit.
  const Case cases[] = {{0.60, 3}, {0.50, 3}, {0.30, 2}, {0.25, 2}, {0.10, 1}};
  // Each case plays a level of its own; a repeated one would find the record of the case before
  // it.
  int level = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leftShare * 100 << " % left");
    const double used = 200.0 * (1.0 - c.leftShare);
    const auto& result = complete(level, used);
    EXPECT_EQ(result.stars, c.stars);
    EXPECT_EQ(store->getInt("levelStars" + std::to_string(level), -1), c.stars);
    EXPECT_EQ(store->getInt("levelBest" + std::to_string(level), -1), game::toTenths(used));
    EXPECT_FALSE(store->hasPendingWrites()) << "written in the level-end commit";
    EXPECT_FALSE(result.newBest) << "nothing stored to beat";
    ++level;
  }
}

TEST_F(LevelRecordsTest, AReplayKeepsTheBetterOfStoredAndNew) {
  complete(4, 80.0);  // 60 % left: 3 stars, 80.0 s
  // 30 s of 200 are left, 15 %, which earns one star. `stars` tells what this run earned, `record`
  // what is kept after comparing it with the store.
  const auto& slower = complete(4, 170.0);
  EXPECT_EQ(slower.stars, 1);
  EXPECT_FALSE(slower.newBest);
  EXPECT_EQ(slower.record.stars, 3);
  EXPECT_EQ(slower.record.bestTenths, 800);
  EXPECT_EQ(store->getInt("levelStars4", -1), 3) << "a slower replay keeps the stars";
  EXPECT_EQ(store->getInt("levelBest4", -1), 800) << "and the best time";

  const auto& faster = complete(4, 61.25);
  EXPECT_TRUE(faster.newBest);
  // 61.25 s are 612.5 tenths and are kept as 613, so the half tenth is not cut off.
  EXPECT_EQ(store->getInt("levelBest4", -1), 613);
  EXPECT_EQ(store->getInt("levelStars4", -1), 3);
  EXPECT_FALSE(store->hasPendingWrites());
}

TEST_F(LevelRecordsTest, ProgressKeysKeepTheirMeaning) {
  // Level 3 is also the newest open one, so completing it raises the unlock to 4 while "level"
  // still names the level played.
  complete(3, 50.0, 3);
  EXPECT_EQ(store->getInt("levelUnlock", -1), 4);
  EXPECT_EQ(store->getInt("level", -1), 3);
  EXPECT_EQ(store->getInt("levelStars3", -1), 3);
  EXPECT_FALSE(store->has("levelStars4"));
  EXPECT_FALSE(store->has("levelBest4"));
}

TEST_F(LevelRecordsTest, ALossOrAnUntimedLevelKeepsNoRecord) {
  storeProgress(2, 2);
  buildScene();
  start();
  // With only 10 s used this run would earn 3 stars, so the loss alone accounts for the missing
  // record.
  levelRoots[1]->addComponent<FixedClock>()->used = 10.0;
  gm->GameOver();
  gm->LevelComplete();  // after the loss: no panel and no record
  EXPECT_FALSE(store->has("levelStars2"));

  testing_support::TestWorld untimed;
  storeProgress(5, 5);
  levelRoots.clear();
  buildSceneIn(untimed, 10);
  untimed.step();
  gm->LevelComplete();
  EXPECT_FALSE(gm->levelResult().timed);
  EXPECT_FALSE(store->has("levelStars5"));
}

TEST(LevelRecordsRead, ValuesOutOfRangeReadAsNoRecordAndAreReplaced) {
  auto store = engine::KeyValueStore::inMemory();
  // There is no fixture here, so the test installs its own store and puts the previous one back at
  // the end, before this one is freed.
  engine::KeyValueStore* previous = engine::KeyValueStore::setCurrent(store.get());
  store->setInt("levelStars1", 7);
  store->setInt("levelBest1", -5);
  EXPECT_EQ(game::LevelRecords::read(1).stars, 0);
  EXPECT_EQ(game::LevelRecords::read(1).bestTenths, 0);
  // Taken as stored, 7 stars and -5 tenths would beat any real run and could never be replaced.
  // Read as no record, they give way to 2 and 955, and there is no old time to beat.
  const auto update = game::LevelRecords::record(1, 2, 955);
  EXPECT_FALSE(update.newBest);
  EXPECT_EQ(store->getInt("levelStars1", 0), 2);
  EXPECT_EQ(store->getInt("levelBest1", 0), 955);
  engine::KeyValueStore::setCurrent(previous);
}

TEST(LevelRecordsText, TimesAndStars) {
  // 834 tenths are 83.4 s, or 1 min 23.4 s. Seconds are padded to two digits, minutes are not.
  EXPECT_EQ(game::formatTenths(834), "1:23.4");
  EXPECT_EQ(game::formatTenths(5), "0:00.5");
  EXPECT_EQ(game::formatTenths(6000), "10:00.0");
  EXPECT_EQ(game::starsText(2), "\u2605\u2605\u2606");
}

}  // namespace
}  // namespace flow_test
