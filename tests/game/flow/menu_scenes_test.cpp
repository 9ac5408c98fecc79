// The real scene files of the menus, loaded headless with a silent audio system: what the player
// meets is wired the way the screens expect (order, bindings, locks, bar, timer, fader, sounds).
#include "app/register_types.h"
#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_loader.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/flow/count_down_timer.h"
#include "game/flow/fader.h"
#include "game/flow/level_selection.h"
#include "game/flow/loading_scene.h"
#include "game/flow/main_menu_ui.h"
#include "game/flow/preferences.h"
#include "game/flow/privacy_policy_controller.h"
#include "game/flow/splash_scene.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Loads the real scene files and checks that their objects are connected as the screen code needs
// them. The fixture registers the component types, makes an empty in-memory store the current one
// and installs the scene files. A test then writes the progress it needs into the store, loads a
// scene by name and, where the screen has to set itself up first, steps the world before looking
// at the components.
class MenuScenes : public ::testing::Test {
 protected:
  MenuScenes() : store(engine::KeyValueStore::inMemory()) {
    app::registerAllTypes(engine::registry());
    previous = engine::KeyValueStore::setCurrent(store.get());
    // Drops progress cached by an earlier test, so the next Preferences::Instance() reads the
    // store installed above.
    game::Preferences::discardInstance();
    // Without the variable the paths are relative to the working directory, so the tests then have
    // to be run from the root of the source tree.
    const char* root = std::getenv("RC_SOURCE_DIR");
    const std::string scenes = std::string(root ? root : ".") + "/scenes";
    w.world.addSystem<engine::AudioSystem>(engine::AudioOutput::None, std::string(root ? root : ".") + "/assets/sounds");
    // A constructor cannot use ASSERT, so a failure is only recorded here and the test body still
    // runs.
    auto error = engine::installSceneFiles(w.world, scenes);
    EXPECT_FALSE(error) << (error ? error->text() : "");
  }
  ~MenuScenes() override {
    // The cached progress goes first, then the current store is switched back; both must happen
    // before the members, and with them `store`, are destroyed.
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }

  // ASSERT leaves only this function, not the calling test, which is why the tests check the
  // components they find before using them.
  void load(const std::string& name) {
    ASSERT_TRUE(w.world.loadSceneNow(name)) << name;
  }
  int indexOf(const std::string& name) const {
    // A name that is not in the order gives order.size(). The comparisons in the build order test
    // count on this: a missing scene lands behind the others and fails the check against the size
    // or the splash.
    const auto& order = w.world.buildOrder();
    return static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin());
  }

  std::unique_ptr<engine::KeyValueStore> store;
  engine::KeyValueStore* previous = nullptr;
  testing_support::TestWorld w;
};

TEST_F(MenuScenes, TheConsentGateOpensTheBuildOrderAndTheSplashFollowsItOnTheWay) {
  const auto& order = w.world.buildOrder();
  ASSERT_FALSE(order.empty());
  load(order.front());
  EXPECT_NE(w.world.findObjectOfType<game::PrivacyPolicyController>(), nullptr) << "build index 0 is the gate";
  // Everything between the gate and the splash only passes the player on (the ad layer).
  int splash = -1;
  // Starts behind the gate and stops at the first scene that holds a SplashScene; `splash` stays
  // -1 if there is none.
  for (int i = 1; i < static_cast<int>(order.size()) && splash < 0; ++i) {
    load(order[static_cast<std::size_t>(i)]);
    if (w.world.findObjectOfType<game::SplashScene>()) splash = i;
  }
  ASSERT_GT(splash, 0) << "no splash after the gate";
  EXPECT_EQ(indexOf("MainMenu"), splash + 1);
  EXPECT_LT(indexOf("MainMenu"), indexOf("LevelSelection"));
  EXPECT_LT(indexOf("LevelSelection"), indexOf("LoadingScene"));
  EXPECT_LT(indexOf("LoadingScene"), indexOf("GamePlay"));
  EXPECT_LT(indexOf("GamePlay"), static_cast<int>(order.size()));
  EXPECT_LT(indexOf("ads"), splash) << "the ad layer comes after consent and before any screen asks for ads";
}

TEST_F(MenuScenes, EachLevelTileChoosesItsOwnLevelAndCarriesALock) {
  store->setInt("levelUnlock", 4);
  load("LevelSelection");
  auto* list = w.world.findObjectOfType<game::LevelSelection>();
  ASSERT_NE(list, nullptr);
  // With levels 1 to 4 open, a list of four tiles or fewer would leave no locked tile to check.
  ASSERT_GT(list->levels.size(), 4u);
  EXPECT_TRUE(list->lockSprite);
  w.step();
  for (std::size_t k = 0; k < list->levels.size(); ++k) {
    SCOPED_TRACE(k + 1);
    engine::ui::Button* b = list->levels[k].get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->onClick.method, "btnSelectLevel");
    // The level travels in the binding's argument, counted from 1, so index 0 must carry 1. A tile
    // duplicated in the scene without changing it would start its neighbour's level.
    EXPECT_EQ(b->onClick.intArg, static_cast<int>(k + 1));
    EXPECT_EQ(b->onClick.target.get(), &list->gameObject());
    engine::Transform* lock = b->transform().find("lock");
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(lock->gameObject().getComponent<engine::ui::Image>(), nullptr);
    const bool open = k < 4;
    EXPECT_EQ(b->interactable, open);
    EXPECT_EQ(lock->gameObject().activeSelf(), !open);
    if (!open) {
      EXPECT_EQ(lock->gameObject().getComponent<engine::ui::Image>()->sprite.get(), list->lockSprite.get());
    }
  }
}

TEST_F(MenuScenes, AGamepadAlonePicksALevelFromTheNewestOpenOneOverTheLockedOnes) {
  // The fixture adds no UI system, so this test brings its own, before the load, to have focus and
  // key presses reach the buttons.
  auto& ui = w.world.addSystem<engine::ui::UiSystem>(w.world);
  store->setInt("levelUnlock", 3);
  load("LevelSelection");
  w.step(2);
  auto* list = w.world.findObjectOfType<game::LevelSelection>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ui.focused(), list->levels[2].get()) << "the newest open level";
  auto step = [&](engine::FocusStep s) {
    w.world.input().queueFocusStep(s);
    w.step();
  };
  step(engine::FocusStep::Right);  // level 4 is locked: nothing to the right on the row
  EXPECT_EQ(ui.focused(), list->levels[2].get());
  step(engine::FocusStep::Left);
  EXPECT_EQ(ui.focused(), list->levels[1].get());
  // A acts as Return.
  w.world.input().queueKey(engine::Key::Return, true);
  w.step(3);
  // Focus was on index 1, whose binding carries level 2.
  EXPECT_EQ(store->getInt("level"), 2);
}

TEST_F(MenuScenes, EachPlayedLevelShowsItsKeptStarsOnItsTile) {
  store->setInt("levelUnlock", 4);
  store->setInt("levelStars1", 3);
  store->setInt("levelStars2", 1);
  store->setInt("levelBest2", 1234);
  load("LevelSelection");
  w.step();
  auto* list = w.world.findObjectOfType<game::LevelSelection>();
  ASSERT_NE(list, nullptr);
  // Filled stars come first and hollow ones make up three. Levels 3 and 4 are open but have no
  // record, so their text is empty and not three hollow stars.
  const char* expected[] = {"\u2605\u2605\u2605", "\u2605\u2606\u2606", "", ""};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k + 1);
    engine::Transform* stars = list->levels[k]->transform().find("Stars");
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->gameObject().getComponent<engine::ui::Text>()->text, expected[k]);
  }
}

TEST_F(MenuScenes, TheMainMenuAndTheLoadingBarAreWired) {
  load("MainMenu");
  auto* menu = w.world.findObjectOfType<game::MainMenuUI>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->TemporaryLoading);
  EXPECT_TRUE(menu->BtnClickClip) << "the click sound loads";
  w.step();
  // The scene only has to assign this object; the menu switches it off by the end of its first
  // step.
  EXPECT_FALSE(menu->TemporaryLoading->activeSelf());

  load("LoadingScene");
  auto* loading = w.world.findObjectOfType<game::LoadingScene>();
  ASSERT_NE(loading, nullptr);
  ASSERT_TRUE(loading->Filler);
  EXPECT_EQ(loading->Filler->type, engine::ui::ImageType::Filled);
  // No step has run since the load, so this is the bar before any frame of progress.
  EXPECT_LT(loading->Filler->fillAmount, 1.0f);
}

TEST_F(MenuScenes, GamePlayHasItsCountdownDisplayAndAFaderThatLetsTapsThrough) {
  load("GamePlay");
  // each level root carries its own countdown; the stored level's is switched on at start
  auto* timer = w.world.findObjectOfType<game::CountDownTimer>(true);
  ASSERT_NE(timer, nullptr);
  EXPECT_GT(timer->InitialTimeInSeconds, 0.0f);
  ASSERT_TRUE(timer->Timer);
  // The digits belong to the first child of `Timer`, so reordering its children in the scene would
  // break the display.
  engine::Transform* first = timer->Timer->transform().child(0);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->gameObject().getComponent<engine::ui::Text>(), nullptr);

  auto* fader = w.world.findObjectOfType<game::Fader>();
  ASSERT_NE(fader, nullptr);
  // This holds without a step, so the fader registers itself during the load.
  EXPECT_EQ(game::Fader::Instance(), fader);
  auto* image = fader->gameObject().getComponent<engine::ui::Image>();
  ASSERT_NE(image, nullptr);
  // As a raycast target the image would take taps meant for the controls beneath it, even while
  // fully clear.
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_EQ(image->color.a, 0.0f) << "clear until a checkpoint fades";
}

}  // namespace
