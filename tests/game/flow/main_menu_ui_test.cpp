// The main menu's visit: sound and speed back, the visit counter, the overlay and Play.
#include "game/flow/main_menu_ui.h"

#include "engine/audio/audio_source.h"
#include "tests/game/flow/menus_fixture.h"

#include <cstdint>

namespace menus_test {
namespace {

class MainMenuTest : public MenusTest {
 protected:
  game::MainMenuUI& menu() {
    // Held until the function returns, so the overlay is assigned to the component before the
    // batch ends.
    engine::World::LifecycleBatch batch(w.world);
    engine::GameObject& go = w.world.createObject("MainMenu");
    overlay = &w.world.createObject("TemporaryLoading");
    auto* m = go.addComponent<game::MainMenuUI>();
    m->TemporaryLoading = overlay;
    return *m;
  }
  engine::GameObject* overlay = nullptr;
};

// The counter goes up first and is tested afterwards: 7 becomes 8 and 15 becomes 16, both
// multiples of eight, so the line appears. A stored 8 becomes 9 and stays silent.
TEST_F(MainMenuTest, EveryVisitCountsAndEachEighthSaysSo) {
  struct Case {
    int before;
    bool rateUsLine;
  };
  for (const Case c : {Case{7, true}, Case{8, false}, Case{15, true}, Case{1, false}}) {
    SCOPED_TRACE(c.before);
    w.world.createScene("MainMenu");
    w.log.clear();
    stored("rateUs", c.before);
    menu();
    w.step();
    EXPECT_EQ(store->getInt("rateUs", 0), c.before + 1);
    EXPECT_FALSE(store->hasPendingWrites()) << "committed at once";
    EXPECT_TRUE(w.log.contains(std::to_string(c.before + 1)));
    EXPECT_EQ(w.log.count("in rateus"), c.rateUsLine ? 1u : 0u);
  }
}

// Adding 1 to INT32_MAX has to wrap to INT32_MIN without signed overflow. That value is
// -2147483648, a multiple of eight, so this visit also logs the line.
TEST_F(MainMenuTest, TheVisitCounterWrapsAtTheLargestNumber) {
  stored("rateUs", INT32_MAX);
  menu();
  w.step();
  EXPECT_EQ(store->getInt("rateUs", 0), INT32_MIN);
  EXPECT_TRUE(w.log.contains(std::to_string(INT32_MIN)));
  EXPECT_EQ(w.log.count("in rateus"), 1u);
}

// The visit's commit writes out everything pending in the store, not just its own counter, and so
// saves a consent that was set but not yet committed.
TEST_F(MainMenuTest, AVisitCommitsTheConsentGivenAtTheGate) {
  store->setInt("PolicyAgreed", 1);  // Continue leaves it pending
  menu();
  w.step();
  EXPECT_FALSE(store->hasPendingWrites());
}

TEST_F(MainMenuTest, ComingBackFromAFinishedLevelUnpausesSoundAndTime) {
  auto& audio = w.world.addSystem<engine::AudioSystem>();
  audio.setPaused(true);  // as the level-complete routine leaves it
  w.world.setTimeScale(0.0f);
  game::MainMenuUI& m = menu();
  w.step();
  EXPECT_FALSE(audio.paused());
  EXPECT_EQ(w.world.timeScale(), 1.0f);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_NE(m.gameObject().getComponent<engine::AudioSource>(), nullptr) << "the click source is added at start";
}

TEST_F(MainMenuTest, PlayShowsTheOverlayAndOpensTheLevelList) {
  game::MainMenuUI& m = menu();
  w.step();
  // Goes through pointers to members so that one loop presses all three buttons. The step after it
  // gives a load the chance to show before the list is checked for being empty.
  for (auto button : {&game::MainMenuUI::btn_RemoveAds, &game::MainMenuUI::btn_More_Fun, &game::MainMenuUI::btn_rate_Now}) {
    (m.*button)();
  }
  w.step();
  EXPECT_TRUE(loads.empty()) << "the other buttons only click";
  m.btn_Play();
  // The overlay is visible within the press itself, one step before the load is recorded.
  EXPECT_TRUE(overlay->activeSelf());
  w.step();
  EXPECT_EQ(loads, std::vector<std::string>{"LevelSelection"});
}

}  // namespace
}  // namespace menus_test
