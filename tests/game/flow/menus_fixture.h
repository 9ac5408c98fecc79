#pragma once
// A headless world for the screens: an in-memory store, settings, application services, a
// build order of the game's scenes and a scene loader that only records what was asked for.

#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/platform/app_services.h"
#include "engine/platform/settings.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/register_ui_types.h"
#include "game/flow/flow_types.h"
#include "game/flow/menu_types.h"
#include "game/flow/preferences.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menus_test {

class MenusTest : public ::testing::Test {
 protected:
  explicit MenusTest(std::string scene = "MainMenu")
      : store(engine::KeyValueStore::inMemory()), services(engine::AppInfo{}, nullptr) {
    static bool registered = false;
    if (!registered) {
      registered = true;
      engine::registerUiTypes(engine::registry());
      game::registerFlowTypes(engine::registry());
      game::registerMenuTypes(engine::registry());
    }
    previous = engine::KeyValueStore::setCurrent(store.get());
    game::Preferences::discardInstance();
    w.world.provide(settings);
    w.world.provide(services);
    w.world.setBuildOrder({"privacy", "splash", "MainMenu", "LevelSelection", "LoadingScene", "GamePlay"});
    w.world.setSceneLoader([this](engine::World&, const std::string& name, engine::SceneId) {
      loads.push_back(name);
      return true;
    });
    w.world.createScene(std::move(scene));
  }
  ~MenusTest() override {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }

  /// Values a player kept from an earlier run.
  void stored(const std::string& key, int value) {
    store->setInt(key, value);
    store->commit();
    game::Preferences::discardInstance();
  }

  std::unique_ptr<engine::KeyValueStore> store;
  engine::KeyValueStore* previous = nullptr;
  engine::Settings settings;
  engine::AppServices services;
  testing_support::TestWorld w;
  std::vector<std::string> loads;
};

}  // namespace menus_test
