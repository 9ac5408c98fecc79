#pragma once
// A small mission scene for the task triggers: every component type registered, physics and a
// silent audio system installed (the tasks' sounds are loaded and played, unheard), a game
// manager and a fader, an in-memory progress store, and the test's own objects given as inline
// YAML (a list of root objects, indented by two spaces).

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/store/key_value_store.h"
#include "game/flow/game_manager.h"
#include "game/flow/preferences.h"
#include "tests/support/sandbox.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace tasks_test {

struct TaskScene {
  TaskScene() : store(engine::KeyValueStore::inMemory()) {
    w.world.addSystem<engine::AudioSystem>();
    previous = engine::KeyValueStore::setCurrent(store.get());
    game::Preferences::discardInstance();
  }
  TaskScene(const TaskScene&) = delete;
  TaskScene& operator=(const TaskScene&) = delete;
  ~TaskScene() {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }

  /// Loads the manager objects and the given root objects, then runs one frame (Start).
  void load(const std::string& objects, int level = 1, const std::map<std::string, std::string>& prefabs = {}) {
    store->setInt("level", level);
    store->setInt("levelUnlock", level);
    store->commit();
    game::Preferences::discardInstance();
    const std::string scene =
        "objects:\n"
        "  - {name: GameManager, components: [{type: GameManager}]}\n"
        "  - {name: Fader, components: [{type: Image}, {type: Fader}]}\n" +
        objects;
    if (auto error = testing_support::loadYaml(w, scene, prefabs)) ADD_FAILURE() << error->text();
    w.step();
  }

  engine::GameObject& obj(const std::string& path) { return w.object(path); }
  template <class T>
  T& comp(const std::string& path) {
    T* c = obj(path).getComponent<T>();
    if (!c) ADD_FAILURE() << "no such component on " << path;
    return *c;
  }
  /// The trigger-enter message a collider on `path` sends to the behaviours of `receiver`.
  template <class T>
  void enter(const std::string& receiver, const std::string& path) {
    comp<T>(receiver).onTriggerEnter(comp<engine::Collider>(path));
  }

  bool completed() { return game::GameManager::Instance() && game::GameManager::Instance()->isCompleted; }
  std::size_t completions() const { return w.log.count("Level Complete Fun"); }
  std::size_t errors() const {
    std::size_t n = 0;
    for (const auto& line : w.log.lines()) n += line.level == engine::LogLevel::Error ? 1 : 0;
    return n;
  }

  std::unique_ptr<engine::KeyValueStore> store;
  engine::KeyValueStore* previous = nullptr;
  testing_support::Sandbox w;
};

class TaskTest : public ::testing::Test, public TaskScene {};

}  // namespace tasks_test
