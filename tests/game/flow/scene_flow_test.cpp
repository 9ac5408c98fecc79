// The timed screens and the one object kept across scenes.
#include "engine/ui/image.h"
#include "game/flow/dont_destroy_on_load.h"
#include "game/flow/loading_scene.h"
#include "game/flow/splash_scene.h"
#include "tests/game/flow/menus_fixture.h"

namespace menus_test {
namespace {

using SceneFlowTest = MenusTest;

TEST_F(SceneFlowTest, TheSplashShowsTheBusyIndicatorAndOpensTheMenuAfterThreeSeconds) {
  w.world.createObject("Splash").addComponent<game::SplashScene>();
  w.step();
  EXPECT_TRUE(services.busy().shown);
  EXPECT_EQ(services.busy().style, engine::BusyStyle::Large);
  // The two checks bracket the delay: nothing has loaded 2.9 s after the first frame, and another
  // 0.2 s passes the three-second mark.
  w.advance(2.9);
  EXPECT_TRUE(loads.empty());
  w.advance(0.2);
  EXPECT_EQ(loads, std::vector<std::string>{"MainMenu"});
}

TEST_F(SceneFlowTest, TheLoadingBarFillsForFiveSecondsThenGamePlayLoads) {
  // The scale is 0 before the component exists, so the 1 read after the first frame was set by the
  // loading screen itself.
  w.world.setTimeScale(0.0f);  // a paused level left for the menus
  engine::GameObject& go = w.world.createObject("Loading");
  auto* bar = w.world.createObject("Bar", &go.transform()).addComponent<engine::ui::Image>();
  bar->type = engine::ui::ImageType::Filled;
  bar->fillAmount = 0.1f;
  go.addComponent<game::LoadingScene>()->Filler = bar;
  w.step();
  EXPECT_EQ(w.world.timeScale(), 1.0f);
  w.advance(2.5);
  EXPECT_GT(bar->fillAmount, 0.1f);
  EXPECT_LT(bar->fillAmount, 1.0f);
  EXPECT_TRUE(loads.empty());
  // This makes 4.9 s of the five. A linear fill from 0.1 would stand near 0.98 here, so the 0.999
  // limit also checks the easing.
  w.advance(2.4);
  EXPECT_GT(bar->fillAmount, 0.999f) << "nearly full just before the end (ease-out)";
  EXPECT_TRUE(loads.empty());
  // The Ref is taken while the bar is alive. After the scene change the raw pointer may dangle, so
  // only the Ref is tested.
  engine::Ref<engine::ui::Image> barRef(bar);
  w.advance(0.2);
  EXPECT_EQ(loads, std::vector<std::string>{"GamePlay"});
  EXPECT_FALSE(barRef) << "the loading screen is replaced";
}

TEST_F(SceneFlowTest, ALoadingScreenWithoutItsBarStillMovesOn) {
  // Filler stays unset, which shows that the five-second wait does not depend on having a bar to
  // fill.
  w.world.createObject("Loading").addComponent<game::LoadingScene>();
  w.advance(4.9);
  EXPECT_TRUE(loads.empty());
  w.advance(0.2);
  EXPECT_EQ(loads, std::vector<std::string>{"GamePlay"});
}

TEST_F(SceneFlowTest, OnlyTheFirstKeptObjectSurvivesAndLaterOnesDestroyThemselves) {
  // The flag is static and outlives the world. It is cleared at both ends so that an earlier test
  // cannot make the first "Music" destroy itself, and a later one starts fresh.
  game::DontDestroyOnLoad::created = false;
  // Every scene load builds a "Music" object that asks to be kept, as the main menu does.
  w.world.setSceneLoader([](engine::World& world, const std::string& name, engine::SceneId) {
    engine::GameObject& music = world.createObject("Music");
    music.addComponent<game::DontDestroyOnLoad>();
    world.createObject(name + " screen");
    return true;
  });
  ASSERT_TRUE(w.world.loadSceneNow("MainMenu"));
  engine::GameObject* kept = w.world.find("Music");
  ASSERT_NE(kept, nullptr);
  engine::Ref<engine::GameObject> keptRef(kept);
  for (const char* next : {"LevelSelection", "MainMenu"}) {
    w.world.loadScene(next);
    // The frames give the scene change and the duplicate's removal time to finish before the roots
    // are counted.
    w.step();
    w.step();
    EXPECT_TRUE(keptRef) << "the first one survives " << next;
    std::size_t music = 0;
    for (engine::GameObject* root : w.world.roots()) music += root->name() == "Music";
    EXPECT_EQ(music, 1u) << "never duplicated after " << next;
    EXPECT_NE(w.world.find(std::string(next) + " screen"), nullptr);
  }
  // One direct load and two in the loop each build a "Music" object, which gives three lines
  // although two of the objects are gone.
  EXPECT_EQ(w.log.count("Dont destroy : Music"), 3u) << "each one logs before it decides";
  game::DontDestroyOnLoad::created = false;
}

}  // namespace
}  // namespace menus_test
