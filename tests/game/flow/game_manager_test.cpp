// The in-level manager: start, pause and resume, completion and unlocking, game over, leaving.
#include "tests/game/flow/flow_fixture.h"

#include "engine/core/log.h"

namespace flow_test {
namespace {

// Time scale 0 and paused audio are set up beforehand, as a level might inherit them, so the
// checks after start() show that the manager resets both.
TEST_F(FlowTest, StartUnpausesHidesPleaseWaitAndBannerAndFindsTheLevelManager) {
  storeProgress(3, 3);
  w.world.setTimeScale(0.0f);
  auto& audio = w.world.addSystem<engine::AudioSystem>();
  audio.setPaused(true);
  buildScene();
  EXPECT_EQ(game::GameManager::Instance(), gm);
  EXPECT_TRUE(sdk->adSequences[0].isFirst == false) << "placement 0 was asked for when the scene was made";
  EXPECT_EQ(cursor(0), 0) << "its first request shows nothing";
  start();
  EXPECT_EQ(w.world.timeScale(), 1.0f);
  EXPECT_FALSE(audio.paused());
  EXPECT_FALSE(pnPleaseWait->activeSelf());
  EXPECT_EQ(gm->levelManager.get(), levelManager);
  // Stored level 3 is index 2.
  EXPECT_TRUE(levelRoots[2]->activeSelf());
  EXPECT_EQ(hub->screen().visibleBanner(), nullptr);
}

// A level unlocks the next one only when it equals the stored unlock and is not the last in the
// list. Level 3 with unlock 3 of 10 gives 4; level 4 with unlock 4 of 4 stays at 4, and its next
// button is hidden.
TEST_F(FlowTest, UnlockRule) {
  struct Case {
    int level, unlock, levels;
    int unlockAfter;
    bool nextShown;
  };
  const Case cases[] = {
      {3, 3, 10, 4, true},    // the frontier level opens the next
      {2, 4, 10, 4, true},    // an earlier level unlocks nothing
      {10, 10, 10, 10, false},  // the last level unlocks nothing and has no next
      {4, 4, 4, 4, false},    // the last of a shorter list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " unlock " << c.unlock << " of " << c.levels);
    testing_support::TestWorld tw;  // a fresh scene for each row
    // The progress has to be stored before the build, and the roots of the row before have to go,
    // since the build only appends.
    storeProgress(c.level, c.unlock);
    levelRoots.clear();
    buildSceneIn(tw, c.levels);
    tw.step();
    gm->LevelComplete();
    EXPECT_EQ(prefs().LevelUnlock(), c.unlockAfter);
    EXPECT_EQ(store->getInt("levelUnlock", -1), c.unlockAfter) << "stored at once";
    EXPECT_TRUE(pnLevelComplete->activeSelf());
    EXPECT_FALSE(pnGamePlay->activeSelf());
    EXPECT_EQ(nextButton->activeSelf(), c.nextShown);
  }
}

// The request is due 2 s after the first call: nothing has happened at 1.9 s, and at 2.1 s the
// cursor has moved once. The further 3 s show that the second call did not queue another request.
TEST_F(FlowTest, CompletionAsksForPlacementOneTwoSecondsLaterThenPausesAudio) {
  auto& audio = w.world.addSystem<engine::AudioSystem>();
  storeProgress(1, 1);
  buildScene();
  start();
  w.log.clear();
  gm->LevelComplete();
  gm->LevelComplete();  // a second trigger in the same frame
  EXPECT_EQ(w.log.count("Level Complete Fun"), 1u);
  // The log counts whole texts: "Level Complete Fun" does not count as "Level Complete" as well.
  EXPECT_EQ(w.log.count("Level Complete"), 1u);
  EXPECT_EQ(prefs().LevelUnlock(), 2) << "one unlock";
  w.advance(1.9);
  EXPECT_EQ(cursor(1), 0);
  EXPECT_FALSE(audio.paused());
  w.advance(0.2);
  EXPECT_EQ(cursor(1), 1) << "one request of placement 1";
  EXPECT_TRUE(audio.paused());
  w.advance(3.0);
  EXPECT_EQ(cursor(1), 1);
  EXPECT_EQ(w.log.texts().front(), "Level Complete Fun");
}

// The wait runs in game time. Five seconds at time scale 0 use up none of it, and the 2.1 s after
// resuming carry it past the 2 s mark.
TEST_F(FlowTest, CompletionWaitStandsStillWhilePaused) {
  buildScene();
  start();
  gm->LevelComplete();
  gm->btn_pause();
  const int pauseRequests = cursor(2);
  w.advance(5.0);
  EXPECT_EQ(cursor(1), 0);
  gm->btn_resume();
  w.advance(2.1);
  EXPECT_EQ(cursor(1), 1);
  EXPECT_EQ(pauseRequests, 0) << "placement 2 has one network, its cursor stays at 0";
}

// Both calls set their flag and log their "Fun" line whatever the order. Only the first one shows
// its panel, and only a completion that comes first unlocks a level and asks for its ad.
TEST_F(FlowTest, FirstOutcomeWins) {
  struct Case {
    const char* name;
    bool completeFirst;
  };
  // Each row starts at level 2 with unlock 2, so a completion that counts gives 3 and one that
  // comes too late leaves 2.
  for (const Case c : {Case{"complete, then over", true}, Case{"over, then complete", false}}) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld tw;
    storeProgress(2, 2);
    levelRoots.clear();
    buildSceneIn(tw, 10);
    tw.step();
    tw.log.clear();
    if (c.completeFirst) {
      gm->LevelComplete();
      gm->GameOver();
    } else {
      gm->GameOver();
      gm->LevelComplete();
    }
    EXPECT_TRUE(gm->isCompleted);
    EXPECT_TRUE(gm->overFlag());
    EXPECT_EQ(pnLevelComplete->activeSelf(), c.completeFirst);
    EXPECT_EQ(pnGameOver->activeSelf(), !c.completeFirst);
    EXPECT_EQ(prefs().LevelUnlock(), c.completeFirst ? 3 : 2);
    EXPECT_TRUE(tw.log.contains("Level Complete Fun"));
    EXPECT_TRUE(tw.log.contains("Game Over Fun"));
    EXPECT_EQ(tw.log.contains("Level Complete"), c.completeFirst);
    // Past the 2 s wait, placement 1 has moved on only for the completed level.
    tw.advance(2.1);
    EXPECT_EQ(cursor(1), c.completeFirst ? 1 : 0);
  }
}

// The placement meant here is index 2, which holds a single network, so its cursor cannot show a
// request. The test looks for the network's log line instead.
TEST_F(FlowTest, GameOverShowsItsPanelAndAsksForPlacementTwoAfterTwoSeconds) {
  buildScene();
  start();
  hub->admob().network().configure({0.0, 0.0});
  w.step(2);  // the rest of the ads settle
  // Cleared after the settling steps, so that lines from the start of the level are not counted as
  // the game over request.
  w.log.clear();
  gm->GameOver();
  gm->GameOver();
  EXPECT_EQ(w.log.count("Game Over Fun"), 1u);
  EXPECT_TRUE(pnGameOver->activeSelf());
  EXPECT_FALSE(pnGamePlay->activeSelf());
  w.advance(1.9);
  EXPECT_FALSE(w.log.contains("AdmobInterstitial"));
  w.advance(0.2);
  EXPECT_EQ(w.log.count("AdmobInterstitial"), 1u);
}

// Pausing asks for its ad in the same call, without the 2 s wait of completion and game over.
TEST_F(FlowTest, PauseAndResume) {
  buildScene();
  start();
  w.log.clear();
  gm->btn_pause();
  EXPECT_EQ(w.world.timeScale(), 0.0f);
  EXPECT_FALSE(pnGamePlay->activeSelf());
  EXPECT_TRUE(pnPause->activeSelf());
  EXPECT_EQ(w.log.count("AdmobInterstitial"), 1u) << "placement 2 is asked for at once";
  gm->btn_resume();
  EXPECT_EQ(w.world.timeScale(), 1.0f);
  EXPECT_TRUE(pnGamePlay->activeSelf());
  EXPECT_FALSE(pnPause->activeSelf());
}

// Each row brings the level into a state, then sends the app away and back. Only a level in play
// gets the pause panel and a stopped clock. With the briefing up the clock was stopped already and
// stays so without the panel; after an outcome the time scale stays at 1.
TEST_F(FlowTest, GoingToTheBackgroundPausesOnlyPlay) {
  struct Case {
    const char* name;
    void (*before)(game::GameManager&, engine::World&);
    bool pausePanel;  // shown when the app comes back
    float timeScale;
  };
  const Case cases[] = {
      {"in play", [](game::GameManager&, engine::World&) {}, true, 0.0f},
      {"briefing up", [](game::GameManager&, engine::World& w) { w.setTimeScale(0.0f); }, false, 0.0f},
      {"level complete", [](game::GameManager& g, engine::World&) { g.LevelComplete(); }, false, 1.0f},
      {"game over", [](game::GameManager& g, engine::World&) { g.GameOver(); }, false, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld tw;
    levelRoots.clear();
    buildSceneIn(tw, 10);
    tw.step();
    c.before(*gm, tw.world);
    // Cleared after the row's own setup, so the count covers only the trip to the background.
    tw.log.clear();
    tw.world.sendApplicationPause(true);
    tw.world.sendApplicationPause(false);
    EXPECT_EQ(pnPause->activeSelf(), c.pausePanel);
    EXPECT_EQ(tw.world.timeScale(), c.timeScale);
    EXPECT_EQ(tw.log.count("AdmobInterstitial"), 0u) << "no ad for a break the player did not ask for";
  }
}

// Next raises the stored level by one but never past the last of the ten, and replay leaves it
// alone. Both go through "LoadingScene" rather than loading the level directly.
TEST_F(FlowTest, NextAndReplay) {
  struct Case {
    const char* name;
    int level;
    bool next;
    int levelAfter;
  };
  const Case cases[] = {
      {"next after level 4", 4, true, 5},
      {"next at the last level", 10, true, 10},
      {"replay", 4, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld tw;
    // Everything is unlocked, so completing the level changes no unlock and the row shows the
    // button's effect alone.
    storeProgress(c.level, 10);
    levelRoots.clear();
    loads.clear();
    buildSceneIn(tw, 10);
    tw.step();
    gm->LevelComplete();
    if (c.next) gm->btn_Next(); else gm->btn_Replay();
    EXPECT_EQ(prefs().Level(), c.levelAfter);
    EXPECT_EQ(store->getInt("level", -1), c.levelAfter);
    EXPECT_TRUE(pnPleaseWait->activeSelf());
    // The load is not looked for until the world has stepped once after the button.
    tw.step();
    EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScene"}));
  }
}

TEST_F(FlowTest, MainMenuFromPause) {
  buildScene();
  start();
  gm->btn_pause();
  gm->btn_MainMenu();
  EXPECT_EQ(w.world.timeScale(), 1.0f);
  EXPECT_TRUE(pnPleaseWait->activeSelf());
  w.advance(0.4);
  EXPECT_TRUE(loads.empty());
  w.advance(0.2);
  EXPECT_EQ(loads, (std::vector<std::string>{"MainMenu"}));
}

// Destruction is checked after a step. Instance() must then give null, not a pointer to the
// destroyed manager.
TEST_F(FlowTest, InstanceIsClearedWithItsScene) {
  buildScene();
  start();
  ASSERT_EQ(game::GameManager::Instance(), gm);
  w.world.destroy(gm->gameObject());
  w.step();
  EXPECT_EQ(game::GameManager::Instance(), nullptr);
}

// Every panel, the player and the spawns are left unset, so pause, resume and completion have to
// cope without them. The 2.5 s carry the level past the moment when the completion ad would be
// asked for.
TEST_F(FlowTest, WithoutAnAdLayerTheLevelStillRuns) {
  storeProgress(2, 2);
  engine::World& world = w.world;
  engine::GameObject& managers = world.createObject("Managers");
  auto* lm = managers.addComponent<game::LevelManager>();
  engine::GameObject& root = world.createObject("Level1");
  engine::GameObject& root2 = world.createObject("Level2");
  root2.setActive(false);
  lm->Levels = {&root, &root2};
  auto* manager = managers.addComponent<game::GameManager>();  // no panels, no TellarSdk
  w.step();
  manager->btn_pause();
  manager->btn_resume();
  manager->LevelComplete();
  w.advance(2.5);
  // The stored level is the last in the list, so the unlock stays where it was.
  EXPECT_EQ(prefs().LevelUnlock(), 2) << "level 2 is the last of two";
  EXPECT_TRUE(root2.activeSelf());
}

}  // namespace
}  // namespace flow_test
