// The level list: which buttons are open, which locked and with which picture; choosing a level.
#include "game/flow/level_selection.h"

#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/game/flow/menus_fixture.h"

#include <algorithm>
#include <cstdint>

namespace menus_test {
namespace {

// Builds a level list of ten buttons in a headless world and checks which are open, which picture
// each lock shows, and what choosing a level stores and loads. Progress is stored before the first
// step, in which the list reads it and sets up its buttons; after that the tests inspect the
// buttons or call the list's handlers directly. Requested scenes end up in `loads`, as the base
// fixture's loader only records their names.
class LevelSelectionTest : public MenusTest {
 protected:
  LevelSelectionTest() : MenusTest("LevelSelection") {}

  static engine::AssetRef<engine::Sprite> sprite(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    // The sprite needs the name as well as the reference, because the scene's lock is given only
    // the shared sprite and the tests recognise pictures by name.
    s->name = name;
    return {name, s};
  }

  /// The list with ten buttons, each with a visible "lock" child showing "scene-lock".
  game::LevelSelection& list(bool multipleLocks) {
    engine::World::LifecycleBatch batch(w.world);
    engine::GameObject& canvas = w.world.createObject("Canvas");
    auto* sel = canvas.addComponent<game::LevelSelection>();
    sel->lockSprite = sprite("lock");
    sel->multipleLocks = multipleLocks;
    for (int i = 0; i < 10; ++i) {
      engine::GameObject& b = w.world.createObject("Level" + std::to_string(i + 1), &canvas.transform());
      b.addComponent<engine::ui::Image>();
      sel->levels.emplace_back(b.addComponent<engine::ui::Button>());
      engine::GameObject& lock = w.world.createObject("lock", &b.transform());
      lock.addComponent<engine::ui::Image>()->setSprite(sprite("scene-lock").shared());
      sel->multipleLockSprite.push_back(sprite("lock" + std::to_string(i + 1)));
    }
    return *sel;
  }
  // Takes the index from 0, not the level number, and relies on list() having given each button a
  // "lock" child.
  static engine::GameObject& lockOf(game::LevelSelection& sel, int i) {
    return sel.levels[static_cast<std::size_t>(i)]->transform().find("lock")->gameObject();
  }
};

TEST_F(LevelSelectionTest, LockedLevelsTakeNoPressesAndShowTheirLock) {
  struct Case {
    int unlock;
    bool multipleLocks;
  };
  for (const Case c : {Case{1, false}, Case{1, true}, Case{4, false}, Case{4, true}, Case{INT32_MIN, false}}) {
    SCOPED_TRACE(testing::Message() << "LevelUnlock " << c.unlock << (c.multipleLocks ? ", own lock sprites" : ""));
    w.world.createScene("LevelSelection");
    stored("levelUnlock", c.unlock);
    game::LevelSelection& sel = list(c.multipleLocks);
    w.step();
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(testing::Message() << "button " << i + 1);
      // With unlock 4, i = 0 to 3 are open and 4 to 9 locked. INT32_MIN is raised to 1, which
      // leaves only i = 0 open.
      const bool open = i < std::max(c.unlock, 1);  // level 1 is always open
      EXPECT_EQ(sel.levels[static_cast<std::size_t>(i)]->interactable, open);
      engine::GameObject& lock = lockOf(sel, i);
      EXPECT_EQ(lock.activeSelf(), !open) << "an open level hides its lock; a locked one keeps the scene's";
      const std::string want = open ? "scene-lock" : c.multipleLocks ? "lock" + std::to_string(i + 1) : "lock";
      EXPECT_EQ(lock.getComponent<engine::ui::Image>()->sprite.name, want);
    }
    EXPECT_EQ(w.world.timeScale(), 1.0f);
  }
}

TEST_F(LevelSelectionTest, AShortListOfLockSpritesFallsBackToTheCommonLock) {
  stored("levelUnlock", 1);
  game::LevelSelection& sel = list(true);
  // The list picks its pictures in the step below, so shortening the vector here still counts:
  // indices 0 to 2 have their own sprite, 3 to 9 do not.
  sel.multipleLockSprite.resize(3);
  w.step();
  EXPECT_EQ(lockOf(sel, 2).getComponent<engine::ui::Image>()->sprite.name, "lock3");
  EXPECT_EQ(lockOf(sel, 3).getComponent<engine::ui::Image>()->sprite.name, "lock");
  EXPECT_EQ(lockOf(sel, 9).getComponent<engine::ui::Image>()->sprite.name, "lock");
}

TEST_F(LevelSelectionTest, ChoosingALevelStoresItShowsTheBusyIndicatorAndLoadsAFrameLater) {
  stored("levelUnlock", 4);
  game::LevelSelection& sel = list(false);
  w.step();
  // The argument is the level number counted from 1, not the button's index.
  sel.btnSelectLevel(3);
  EXPECT_EQ(store->getInt("level", 0), 3) << "stored at once";
  EXPECT_TRUE(services.busy().shown);
  EXPECT_EQ(services.busy().style, engine::BusyStyle::Large);
  EXPECT_FALSE(w.world.sceneLoadPending()) << "the load waits for a later frame";
  w.step();
  EXPECT_EQ(loads, std::vector<std::string>{"LoadingScene"});
}

TEST_F(LevelSelectionTest, ALevelTheListDoesNotHaveIsRefusedAndBackGoesToTheMainMenu) {
  game::LevelSelection& sel = list(false);
  w.step();
  // These lie just outside 1 to 10 on both sides. Nothing is stored in this test, so getInt()
  // returns its fallback 1 as long as the bad level is refused.
  for (int bad : {0, -1, 11}) {
    sel.btnSelectLevel(bad);
    EXPECT_EQ(store->getInt("level", 1), 1) << bad;
  }
  // An accepted level loads a frame later, so time has to pass before an empty `loads` means
  // anything.
  w.advance(0.5);
  EXPECT_TRUE(loads.empty());
  EXPECT_FALSE(services.busy().shown);
  sel.btn_back();
  w.step();
  EXPECT_EQ(loads, std::vector<std::string>{"MainMenu"});
}

}  // namespace
}  // namespace menus_test
