// The briefing: it holds the game from the first frame until it is closed (after the game
// manager has un-paused it), and again whenever it is reopened.
#include "tests/game/levels/levels_fixture.h"

#include "engine/core/world.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"
#include "game/flow/count_down_timer.h"
#include "game/flow/game_manager.h"
#include "game/levels/mission_ui.h"

namespace levels_test {
namespace {

/// A delayed routine of the level: counts the seconds of game time it has waited.
struct Ticker final : engine::Behaviour {
  int ticks = 0;
  void start() override { startRoutine(run()); }
  // Adds a tick only after a full wait has ended, so ticks holds the whole seconds of game time
  // gone by and stays put while the time scale is 0.
  engine::Routine run() {
    for (;;) {
      co_await engine::WaitSeconds{1.0};
      ++ticks;
    }
  }
};

class MissionUITest : public LevelsTest {
 protected:
  void build(int level, std::vector<std::string> missions) { buildIn(w, level, std::move(missions)); }
  // Points the fixture's members at the objects of tw, so they are valid only as long as that
  // world lives and until the next build.
  void buildIn(testing_support::TestWorld& tw, int level, std::vector<std::string> missions) {
    storeLevel(level);
    engine::World& world = tw.world;
    // Stays open to the end of the function, spanning both the addComponent calls and the fields
    // filled in after them.
    engine::World::LifecycleBatch batch(world);
    // Created before the manager, so only the execution order puts its start after it.
    engine::GameObject& ui = world.createObject("MissionUI");
    panel = &world.createObject("panelMission", &ui.transform());
    panel->setActive(false);
    briefingText = world.createObject("txtMission", &panel->transform()).addComponent<engine::ui::Text>();
    mission = ui.addComponent<game::MissionUI>();
    mission->panelMission = panel;
    mission->txtMission = briefingText;
    mission->missions = std::move(missions);
    world.createObject("GameManager").addComponent<game::GameManager>();
    engine::GameObject& timer = world.createObject("Timer");
    timerText = world.createObject("Text", &timer.transform()).addComponent<engine::ui::Text>();
    // The same reading as the 60 s set below, so the label shows 1:00 whether or not the countdown
    // has written to it yet.
    timerText->text = "1:00";
    auto* countdown = world.createObject("CountDownTimer").addComponent<game::CountDownTimer>();
    countdown->InitialTimeInSeconds = 60.0f;
    countdown->Timer = &timer;
    ticker = world.createObject("Ticker").addComponent<Ticker>();
  }

  testing_support::TestWorld w;
  game::MissionUI* mission = nullptr;
  engine::GameObject* panel = nullptr;
  engine::ui::Text* briefingText = nullptr;
  engine::ui::Text* timerText = nullptr;
  Ticker* ticker = nullptr;
};

TEST_F(MissionUITest, TheBriefingHoldsTheGameUntilClosedAndAgainWhenReopened) {
  build(2, {"Level one", "Level two", "Level three"});
  w.step();
  EXPECT_EQ(w.world.timeScale(), 0.0f) << "after the manager's un-pause";
  EXPECT_TRUE(panel->activeSelf());
  // Levels count from 1 and the list from 0, so level 2 shows missions[1].
  EXPECT_EQ(briefingText->text, "Level two");
  w.advance(5.0);
  EXPECT_EQ(timerText->text, "1:00");
  EXPECT_EQ(ticker->ticks, 0);

  mission->btnCloseBriefing();
  EXPECT_FALSE(panel->activeSelf());
  // The extra 0.05 s makes sure both one-second waits have ended; 57.95 s left reads 0:58. After
  // the reopening, 1.0 s more makes 3.05 s played: 56.95 s left reads 0:57 and the third tick is
  // in.
  w.advance(2.05);
  EXPECT_EQ(timerText->text, "0:58");
  EXPECT_EQ(ticker->ticks, 2);

  mission->btnOpenBriefing();
  EXPECT_TRUE(panel->activeSelf());
  w.advance(10.0);
  EXPECT_EQ(timerText->text, "0:58");
  EXPECT_EQ(ticker->ticks, 2);
  mission->btnCloseBriefing();
  w.advance(1.0);
  EXPECT_EQ(timerText->text, "0:57");
  EXPECT_EQ(ticker->ticks, 3);
}

TEST_F(MissionUITest, ALevelWithoutABriefingShowsAnEmptyOne) {
  // Three entries cover levels 1 to 3, so 4 lies just past the end and 0 just before the start.
  for (int level : {4, 0}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    testing_support::TestWorld tw;
    buildIn(tw, level, {"Level one", "Level two", "Level three"});
    // Put in so that the empty text below must have been written, not merely left from creation.
    briefingText->text = "left over";
    tw.step();
    EXPECT_EQ(briefingText->text, "");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(tw.log.count("MissionUI: no briefing for level " + std::to_string(level)), 1u);
  }
}

}  // namespace
}  // namespace levels_test
