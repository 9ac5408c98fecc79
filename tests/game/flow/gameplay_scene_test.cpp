// The authored ad layer and "GamePlay" scenes: what they hold, and that they play headless.
#include "ads/ad_overlay.h"
#include "ads/clients/ad_client_hub.h"
#include "ads/tellar_sdk.h"
#include "app/register_types.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_loader.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/preferences.h"
#include "tests/support/offline_settings.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using ads::AdNetwork;

// Falls back to the working directory when RC_SOURCE_DIR is not set, so the tests then have to run
// from the source root.
std::string scenesFolder() {
  const char* root = std::getenv("RC_SOURCE_DIR");
  return std::string(root ? root : ".") + "/scenes";
}

/// The ad layer's scene, which moves on to "GamePlay", at a stored level.
class GamePlayScene : public ::testing::Test {
 protected:
  // The order matters: the types are registered before scene files that name them are loaded, and
  // the store, ad clients and offline settings are in place before the ad layer comes up. The
  // stored level 6 is what the tests below expect to find active.
  void SetUp() override {
    app::registerAllTypes(engine::registry());
    previous = engine::KeyValueStore::setCurrent(store.get());
    store->setInt("level", 6);
    store->setInt("levelUnlock", 6);
    store->commit();
    game::Preferences::discardInstance();
    ads::clients::AdClientConfig cfg;
    cfg.admob = cfg.vidra = cfg.applovin = cfg.audience = {1.0, 0.0};
    ads::clients::AdClientHub::ensure(w.world, cfg);
    testing_support::goOffline(settings);  // the ad layer fetches its switch document
    w.world.provide(settings);
    const auto error = engine::installSceneFiles(w.world, scenesFolder());
    ASSERT_FALSE(error) << error->text();
    ASSERT_TRUE(w.world.loadSceneNow("ads"));
    // Straight on into the level, whatever the menus put after the ad layer in build order.
    auto* layer = w.world.findObjectOfType<ads::AdLayerScene>();
    ASSERT_NE(layer, nullptr);
    // Set between the load and the first step, because the layer moves on when it starts and would
    // otherwise go to the scene its file names.
    layer->nextScene = "GamePlay";
    w.step(2);  // the ad layer moves on at its start; the level scene starts the frame after
    ASSERT_EQ(w.world.activeScene().name, "GamePlay");
  }
  // Drops the preferences before the earlier store comes back, so that no instance filled from
  // this test's store reaches the next test.
  void TearDown() override {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }

  // A member initialiser, so the store exists before SetUp makes it current.
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory();
  engine::KeyValueStore* previous = nullptr;
  // Declared before w, which is handed these settings, so they outlive the world.
  engine::Settings settings;
  testing_support::TestWorld w;
};

// Checks the authored placements after the move to the level, which also shows that the TellarSdk
// object is carried over while the scene that held it is gone.
TEST_F(GamePlayScene, AdLayerHoldsTheThreePlacementsAndSurvives) {
  ads::TellarSdk* sdk = ads::TellarSdk::Instance();
  ASSERT_NE(sdk, nullptr);
  // Has to stop the test when it fails, because the lines below index all three placements.
  ASSERT_EQ(sdk->adSequences.size(), 3u);
  EXPECT_EQ(sdk->adSequences[0].adSequence, (std::vector<AdNetwork>{AdNetwork::AdmobInterstitial, AdNetwork::VidraInterstitial}));
  EXPECT_EQ(sdk->adSequences[1].adSequence, (std::vector<AdNetwork>{AdNetwork::VidraInterstitial, AdNetwork::AdmobInterstitial}));
  EXPECT_EQ(sdk->adSequences[2].adSequence, (std::vector<AdNetwork>{AdNetwork::AdmobInterstitial}));
  for (const auto& s : sdk->adSequences) EXPECT_EQ(s.failOver, AdNetwork::ApplovinInterstitial);
  EXPECT_TRUE(sdk->adSequences[0].skipFirst);
  EXPECT_FALSE(sdk->adSequences[1].skipFirst);
  EXPECT_FALSE(sdk->adSequences[2].skipFirst);
  EXPECT_TRUE(sdk->GPApplovinSdkKey.empty()) << "the key lives in the settings";
  EXPECT_EQ(w.world.find("AdLayer"), nullptr) << "the ad layer's scene is gone";
  EXPECT_EQ(w.world.find("TellarSdk"), &sdk->gameObject());
}

TEST_F(GamePlayScene, EveryLevelRootWithItsSpawnPointAndTheStoredOneActive) {
  auto* lm = w.world.findObjectOfType<game::LevelManager>();
  ASSERT_NE(lm, nullptr);
  // Level 6 is index 5, which is read further down, so at least six levels are needed.
  ASSERT_GT(lm->Levels.size(), 5u);
  ASSERT_EQ(lm->playerSpawns.size(), lm->Levels.size());
  for (std::size_t i = 0; i < lm->Levels.size(); ++i) {
    ASSERT_TRUE(lm->Levels[i]) << i;
    ASSERT_TRUE(lm->playerSpawns[i]) << i;
    // Being a child of its own level's root, a spawn point moves and is switched together with
    // that level.
    EXPECT_TRUE(lm->playerSpawns[i]->transform().isChildOf(lm->Levels[i]->transform())) << i;
    EXPECT_EQ(lm->Levels[i]->activeSelf(), i == 5) << i;
  }
  ASSERT_TRUE(lm->Player);
  // The player was moved to the spawn of level 6 when the level started.
  EXPECT_EQ(lm->Player->transform().position(), lm->playerSpawns[5]->transform().position());
  EXPECT_TRUE(w.log.contains("level 6"));
}

TEST_F(GamePlayScene, PanelsAndTheirButtons) {
  game::GameManager* gm = game::GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  // The list holds the addresses of the manager's fields, so the fields themselves are tested, not
  // copies.
  for (auto* panel : {&gm->pnLevelComplete, &gm->pnGamePlay, &gm->pnGameOver, &gm->pnPause, &gm->nextButton,
                      &gm->pnPleaseWait}) {
    EXPECT_TRUE(*panel);
  }
  EXPECT_TRUE(gm->pnGamePlay->activeSelf());
  EXPECT_FALSE(gm->pnPleaseWait->activeSelf()) << "hidden once the level starts";
  EXPECT_FALSE(gm->pnPause->activeSelf());

  // Every button of the scene calls a method its target's type has; eight are the manager's.
  int buttons = 0;
  // The argument includes inactive objects; without it the buttons on the hidden panels would be
  // missed and the count of eight would not be reached.
  for (auto* b : w.world.findObjectsOfType<engine::ui::Button>(true)) {
    if (b->gameObject().path().starts_with("/TellarSdk")) continue;  // the ad card's close
    // A button names its target's type and method as text, so a renamed method would show up only
    // when pressed. Looking both up in the registry finds it here.
    const engine::TypeInfo* type = engine::registry().find(b->onClick.type);
    ASSERT_NE(type, nullptr) << b->gameObject().path();
    EXPECT_NE(engine::registry().findMethod(*type, b->onClick.method), nullptr) << b->gameObject().path();
    if (b->onClick.type == "GameManager") ++buttons;
  }
  EXPECT_EQ(buttons, 8);  // pause; resume, main menu; next, replay, main menu; replay, main menu

  // Presses the authored button by its path, so the scene's own wiring is tested and not just the
  // manager's methods. The ASSERT leaves only the lambda: after a wrong path the test goes on with
  // its next line.
  auto click = [&](const char* path) {
    engine::GameObject* go = w.world.find(path, true);
    ASSERT_NE(go, nullptr) << path;
    go->getComponent<engine::ui::Button>()->click();
  };
  click("/Canvas/pnGamePlay/btn_pause");
  EXPECT_TRUE(gm->pnPause->activeSelf());
  EXPECT_EQ(w.world.timeScale(), 0.0f);
  click("/Canvas/pnPause/btn_resume");
  EXPECT_FALSE(gm->pnPause->activeSelf());
  // Called directly, since no button completes a level. Level 6 is the newest one unlocked, so
  // this raises the unlock to 7, and the next button then raises the stored level to 7.
  gm->LevelComplete();
  EXPECT_TRUE(gm->pnLevelComplete->activeSelf());
  click("/Canvas/pnLevelComplete/btn_Next");
  EXPECT_EQ(game::Preferences::Instance().Level(), 7);
  EXPECT_EQ(game::Preferences::Instance().LevelUnlock(), 7);
  EXPECT_TRUE(gm->pnPleaseWait->activeSelf());
}

}  // namespace
