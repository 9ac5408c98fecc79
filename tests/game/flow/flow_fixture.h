/*
 * Builds a whole level in code and runs it against an in-memory store, so that tests can drive the
 * managers and read the results through plain pointers. A test stores its progress first, then
 * builds the ad layer and the level scene, and only then steps the world, which starts the
 * managers. Scene loads are recorded by name instead of being carried out. The object pointers
 * describe the scene built last and are good only as long as the world it was built in. A test
 * that builds several scenes has to clear the list of level roots between them.
 */
#pragma once
// A "GamePlay" scene built in code: panels, ten level roots with spawn points, the level
// manager, the game manager, and the ad layer with the game's three placements.

#include "ads/ad_types.h"
#include "ads/clients/ad_client_hub.h"
#include "ads/tellar_sdk.h"
#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/store/key_value_store.h"
#include "game/flow/flow_types.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/preferences.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace flow_test {

using ads::AdNetwork;

class FlowTest : public ::testing::Test {
 protected:
  // The in-memory store becomes the current one before the preferences are dropped, so preferences
  // made from here on work on this test's store.
  FlowTest() : store(engine::KeyValueStore::inMemory()) {
    game::registerFlowTypes(engine::registry());
    ads::registerAdTypes(engine::registry());
    previous = engine::KeyValueStore::setCurrent(store.get());
    game::Preferences::discardInstance();
  }
  // The preferences go first and the earlier store is put back while this one still exists; the
  // store member is destroyed only after this body has run.
  ~FlowTest() override {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }

  // Preferences hold on to what they have read, so the instance is dropped after the write. Call
  // this before the scene is built if the managers are to start from these numbers.
  void storeProgress(int level, int unlock) {
    store->setInt("level", level);
    store->setInt("levelUnlock", unlock);
    store->commit();
    game::Preferences::discardInstance();
  }

  /// The ad layer, then the level scene (not started yet).
  void buildScene(int levels = 10) { buildSceneIn(w, levels); }
  // Appends to levelRoots and replaces the other pointers, so clear levelRoots before building
  // again. Nothing is started here: the caller steps the world.
  void buildSceneIn(testing_support::TestWorld& tw, int levels) {
    // Reports success without making a scene, so the level stays in place after a load and can
    // still be checked.
    tw.world.setSceneLoader([this](engine::World&, const std::string& name, engine::SceneId) {
      loads.push_back(name);
      return true;
    });
    ads::clients::AdClientConfig cfg;
    cfg.admob = cfg.vidra = cfg.applovin = cfg.audience = {1.0, 0.0};
    cfg.autoCloseSeconds = 0.0;
    hub = &ads::clients::AdClientHub::ensure(tw.world, cfg);
    engine::GameObject& adsObject = tw.world.createObject("TellarSdk");
    // The object stays switched off until its placements are filled in; switching it on is the
    // last step of the ad layer.
    adsObject.setActive(false);
    sdk = adsObject.addComponent<ads::TellarSdk>();
    // The placements differ on purpose: p0 keeps the default skipFirst, so its first request shows
    // nothing, p1 has three networks to move through, and p2 has only one.
    ads::AdSequence p0, p1, p2;
    p0.adSequence = {AdNetwork::AdmobInterstitial, AdNetwork::VidraInterstitial};
    p1.adSequence = {AdNetwork::VidraInterstitial, AdNetwork::AdmobInterstitial, AdNetwork::ApplovinInterstitial};
    p1.skipFirst = false;
    p2.adSequence = {AdNetwork::AdmobInterstitial};
    p2.skipFirst = false;
    sdk->adSequences = {p0, p1, p2};
    adsObject.setActive(true);

    engine::World& world = tw.world;
    engine::World::LifecycleBatch batch(world);
    engine::GameObject& canvas = world.createObject("Canvas");
    auto panel = [&](const char* name, bool active) {
      engine::GameObject& p = world.createObject(name, &canvas.transform());
      p.setActive(active);
      return &p;
    };
    pnGamePlay = panel("pnGamePlay", true);
    pnPause = panel("pnPause", false);
    pnLevelComplete = panel("pnLevelComplete", false);
    pnGameOver = panel("pnGameOver", false);
    pnPleaseWait = panel("pnPleaseWait", true);
    nextButton = &world.createObject("btnNext", &pnLevelComplete->transform());

    engine::GameObject& levelsRoot = world.createObject("Levels");
    player = &world.createObject("Player");
    engine::GameObject& managers = world.createObject("Managers");
    levelManager = managers.addComponent<game::LevelManager>();
    // Index i holds level i + 1. Every root begins switched off, so an active one was switched on
    // by the level manager. The spawns stand 10 apart in x: level 3 has its spawn at (20, 0, 5).
    for (int i = 0; i < levels; ++i) {
      engine::GameObject& root = world.createObject("Level" + std::to_string(i + 1), &levelsRoot.transform());
      root.setActive(false);
      engine::GameObject& spawn = world.createObject("Spawn", &root.transform());
      spawn.transform().setPosition({static_cast<float>(i) * 10.0f, 0.0f, 5.0f});
      levelRoots.push_back(&root);
      levelManager->Levels.emplace_back(&root);
      levelManager->playerSpawns.emplace_back(&spawn);
    }
    levelManager->Player = player;
    levelManager->respawnPlayer = true;
    gm = managers.addComponent<game::GameManager>();
    gm->pnLevelComplete = pnLevelComplete;
    gm->pnGamePlay = pnGamePlay;
    gm->pnGameOver = pnGameOver;
    gm->pnPause = pnPause;
    gm->nextButton = nextButton;
    gm->pnPleaseWait = pnPleaseWait;
  }
  void start() { w.step(); }

  // The placement's position in its list of networks. With a single network it stays at 0, so
  // requests of placement 2 have to be counted in the log instead.
  std::int32_t cursor(int placement) const { return sdk->adSequences[static_cast<std::size_t>(placement)].count; }
  game::Preferences& prefs() { return game::Preferences::Instance(); }

  // Declared before w, so the world is destroyed before the store.
  std::unique_ptr<engine::KeyValueStore> store;
  engine::KeyValueStore* previous = nullptr;
  testing_support::TestWorld w;
  std::vector<std::string> loads;
  ads::clients::AdClientHub* hub = nullptr;
  ads::TellarSdk* sdk = nullptr;
  game::GameManager* gm = nullptr;
  game::LevelManager* levelManager = nullptr;
  engine::GameObject *pnGamePlay = nullptr, *pnPause = nullptr, *pnLevelComplete = nullptr, *pnGameOver = nullptr,
                     *pnPleaseWait = nullptr, *nextButton = nullptr, *player = nullptr;
  std::vector<engine::GameObject*> levelRoots;
};

}  // namespace flow_test
