// Level 1's cutscene in the real "GamePlay" scene: every story line can be read whole before the
// next one takes the line, and SKIP (or its keys) ends the cutscene in the state its full run
// ends in, its countdown included.
#include "engine/core/world.h"
#include "engine/render/ui_draw_list.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/flow/count_down_timer.h"
#include "game/flow/preferences.h"
#include "game/levels/level1_cutscene.h"
#include "tests/support/sandbox.h"

#include <cstdio>
#include <map>

namespace {

const char* const kStory[] = {"Enemies have attack on our city", "Due to this there is a massive distruction held",
                              "This bridge is completely demolished", "This bridge also affected in war",
                              "It's time to reconstruct these bridges"};

// Level 1 loaded from the level list's store, its briefing closed by Return.
struct Level1 {
  explicit Level1(double dt = 1.0 / 60.0) : s(dt), ui(s.world.addSystem<engine::ui::UiSystem>(s.world)) {
    previous = engine::KeyValueStore::setCurrent(store.get());
    store->setInt("level", 1);
    store->setInt("levelUnlock", 1);
    store->commit();
    game::Preferences::discardInstance();
    list.screenSize = {1280.0f, 720.0f};
    s.world.provide(list);
    ui.setScreenSize({1280.0f, 720.0f});
    loaded = s.load("GamePlay");
    s.step(2);
    key(engine::Key::Return);
    cutscene = s.object("/Cutscene").getComponent<game::Level1CutScene>();
  }
  ~Level1() {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }
  void key(engine::Key k) {
    s.world.input().queueKey(k, true);
    s.step();
    s.world.input().queueKey(k, false);
    s.step();
  }
  std::string line() { return s.object("/Canvas/InstPanel/RuntimeInst").getComponent<engine::ui::Text>()->text; }
  bool lineShown() { return s.object("/Canvas/InstPanel").activeSelf(); }

  /// What the end of the cutscene leaves, as text: objects shown, where the camera and every
  /// part of the effects are, the instruction line and the driving controls.
  std::vector<std::string> endState() {
    std::vector<std::string> out;
    auto vec = [](const char* what, engine::Vec3 v) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "%s (%.2f, %.2f, %.2f)", what, v.x, v.y, v.z);
      return std::string(buf);
    };
    out.push_back(std::string("finished ") + (cutscene->finished() ? "yes" : "no"));
    for (const char* path : {"/Cutscene", "/Canvas/pnGamePlay", "/VehicleCam", "/Heli1Missile", "/AntiAircraftMissile", "/Heli2Missile"}) {
      out.push_back(std::string(path) + (s.object(path).activeSelf() ? " shown" : " hidden"));
    }
    const engine::Transform& camera = s.object("/Cutscene/CutsceneCamera").transform();
    out.push_back(vec("camera at", camera.localPosition()));
    const engine::Vec3 forward = camera.localRotation() * engine::Vec3(0.0f, 0.0f, 1.0f);
    out.push_back(vec("camera looks", forward));
    for (const char* effect : {"/Heli1Missile", "/AntiAircraftMissile", "/Heli2Missile"}) {
      for (const char* part : {"Missile", "Flash", "Fire"}) {
        const engine::Transform& t = s.object(std::string(effect) + "/" + part).transform();
        out.push_back(vec((std::string(effect) + "/" + part + " at").c_str(), t.localPosition()));
        out.push_back(vec((std::string(effect) + "/" + part + " scale").c_str(), t.localScale()));
      }
    }
    out.push_back("line \"" + line() + "\"" + (lineShown() ? " shown" : " hidden"));
    const auto* gas = s.object("/Canvas/pnGamePlay/VehicleControls/GasBtn").getComponent<engine::ui::Image>();
    out.push_back(std::string("gas button ") + (gas->enabled() ? "on" : "off"));
    // The countdown as the player has it: the opening skipped counts as gone by.
    const auto* clock = s.object("/Levels/Level1").getComponent<game::CountDownTimer>();
    char used[64];
    std::snprintf(used, sizeof used, "player's time %.1f s", clock->usedSeconds());
    out.push_back(used);
    out.push_back("timer " + s.object("/Canvas/pnGamePlay/Timer/Text").getComponent<engine::ui::Text>()->text);
    return out;
  }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory();
  engine::KeyValueStore* previous = nullptr;
  testing_support::Sandbox s;
  engine::UiDrawList list;
  engine::ui::UiSystem& ui;
  game::Level1CutScene* cutscene = nullptr;
  bool loaded = false;
};

TEST(Level1Cutscene, EveryStoryLineIsTypedWholeAndReadableBeforeTheNextTakesTheLine) {
  // A letter costs a frame as well as letterPause: at 15 frames a second (a slow software
  // renderer) typing the longer lines takes more than the waits between them.
  for (double dt : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 20.0, 1.0 / 15.0}) {
    SCOPED_TRACE(testing::Message() << "frame time " << dt);
    Level1 l(dt);
    ASSERT_TRUE(l.loaded);
    // How long each story line stood whole on the line.
    std::map<std::string, double> whole;
    const double start = l.s.world.time().time;
    while (!l.cutscene->finished() && l.s.world.time().time - start < 60.0) {
      l.s.step();
      if (l.lineShown()) whole[l.line()] += dt;
    }
    ASSERT_TRUE(l.cutscene->finished());
    for (const char* story : kStory) EXPECT_GE(whole[story], 1.5) << story;
  }
}

TEST(Level1Cutscene, SkipEndsItInTheStateTheFullRunEndsIn) {
  std::vector<std::string> full;
  {
    Level1 l;
    ASSERT_TRUE(l.loaded);
    while (!l.cutscene->finished() && l.s.world.time().time < 60.0) l.s.step();
    l.s.advance(2.0);  // the first instruction typed
    full = l.endState();
    EXPECT_EQ(full[0], "finished yes");
  }
  // Skipped by each of its ways in: its button's keys, at different moments of the script.
  const struct {
    engine::Key key;
    double after;
  } skips[] = {{engine::Key::Escape, 0.5}, {engine::Key::Return, 3.0}, {engine::Key::Escape, 12.0}};
  for (const auto& skip : skips) {
    SCOPED_TRACE(testing::Message() << engine::keyName(skip.key) << " after " << skip.after << " s");
    Level1 l;
    ASSERT_TRUE(l.loaded);
    l.s.advance(skip.after);
    ASSERT_FALSE(l.cutscene->finished());
    l.key(skip.key);
    EXPECT_TRUE(l.cutscene->finished());
    l.s.advance(2.0);
    EXPECT_EQ(l.endState(), full);
    // Handed over once: skipping again does not type the instruction anew.
    l.cutscene->Skip();
    l.s.step();
    EXPECT_EQ(l.line(), "Drop the coal on cracks");
  }
}

// The truck's axes are fed by the keyboard and the pad whatever its buttons show: held through
// the cutscene they must not move it, and once it is handed over they do.
TEST(Level1Cutscene, TheMixerTruckStandsStillWhateverIsHeldUntilTheHandOver) {
  Level1 l;
  ASSERT_TRUE(l.loaded);
  const engine::Transform& truck = l.s.object("/Levels/Level1/Mixture").transform();
  auto ground = [&] { return engine::Vec3(truck.position().x, 0.0f, truck.position().z); };
  l.s.advance(0.5);
  const engine::Vec3 parked = ground();
  l.s.world.input().setAxis("Vertical", &l, 1.0f);
  l.s.world.input().setAxis("Horizontal", &l, 1.0f);
  l.s.advance(8.0);
  ASSERT_FALSE(l.cutscene->finished());
  EXPECT_LT(glm::length(ground() - parked), 0.05f);
  l.key(engine::Key::Escape);
  ASSERT_TRUE(l.cutscene->finished());
  l.s.advance(3.0);
  EXPECT_GT(glm::length(ground() - parked), 2.0f);
}

}  // namespace
