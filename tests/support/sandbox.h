#pragma once
// A machine's sandbox scene in the headless test world: every component type registered, the
// physics world installed, the real scene files of the source tree, and a script of timed
// inputs played into it exactly as the game's --script would.
//
//   Sandbox s;
//   ASSERT_TRUE(s.load("sandbox/mixer_truck"));    // scenes/sandbox/mixer_truck.yaml
//   s.advance(1.0);                                 // settles on its springs
//   const engine::Vec3 start = s.position("/Mixture");
//   s.script("actions: [{at: 0, axis: Vertical, value: 1, for: 3}]");
//   s.advance(3.0);
//   EXPECT_GT(glm::distance(s.position("/Mixture"), start), 12.0f);   // as DrivingSandbox checks

#include "app/register_types.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_loader.h"
#include "engine/data/script_runner.h"
#include "engine/physics/physics_system.h"
#include "engine/store/key_value_store.h"
#include "game/flow/level_manager.h"
#include "game/flow/preferences.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testing_support {

/// The scenes folder of the source tree the tests run from.
inline std::string sourceScenesFolder() {
  const char* root = std::getenv("RC_SOURCE_DIR");
  return std::string(root ? root : ".") + "/scenes";
}

struct Sandbox : TestWorld {
  explicit Sandbox(double frameTime = 1.0 / 60.0) : TestWorld(frameTime), physics(engine::installPhysics(world)) {
    app::registerAllTypes(engine::registry());
  }

  /// Loads scenes/<name>.yaml as the active scene; false (with the loader's error line logged) if it fails.
  bool load(const std::string& sceneName) {
    if (const auto error = engine::installSceneFiles(world, sourceScenesFolder())) {
      ADD_FAILURE() << error->text();
      return false;
    }
    return world.loadSceneNow(sceneName);
  }

  /// Plays a script given as text (the --script format), from the current time on; `file`
  /// names it in messages and is where its includes are found from.
  void script(const std::string& yaml, const std::string& file = "sandbox-script.yaml") {
    if (const auto error = engine::installScriptText(world, yaml, file)) ADD_FAILURE() << error->text();
  }

  /// Holds a virtual axis at value until released with 0, as a held on-screen button does.
  void holdAxis(const std::string& axis, float value) { world.input().setAxis(axis, this, value); }

  engine::GameObject& object(const std::string& path) {
    engine::GameObject* found = world.find(path, true);
    if (!found) {
      ADD_FAILURE() << "no object " << path;
      return world.createObject("missing " + path);
    }
    return *found;
  }
  engine::Vec3 position(const std::string& path) { return object(path).transform().position(); }
  engine::Vec3 eulerAngles(const std::string& path) { return object(path).transform().eulerAngles(); }

  engine::PhysicsSystem& physics;
};

/// How many levels the game has: the level manager's roots in the real "GamePlay" (0 if it does
/// not load). Loaded once per test program, on a store of its own.
inline int levelsInGamePlay() {
  static const int count = [] {
    auto store = engine::KeyValueStore::inMemory();
    engine::KeyValueStore* previous = engine::KeyValueStore::setCurrent(store.get());
    game::Preferences::discardInstance();
    int n = 0;
    {
      Sandbox s;
      if (s.load("GamePlay")) {
        if (const auto* levels = game::LevelManager::in(s.world)) n = levels->levelCount();
      }
    }
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
    return n;
  }();
  return count;
}

}  // namespace testing_support
