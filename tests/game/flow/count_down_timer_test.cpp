// The level countdown: its text, when it ends the game, completion and pause.
#include "game/flow/count_down_timer.h"

#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "tests/game/flow/menus_fixture.h"

namespace menus_test {
namespace {

// Runs a real countdown against a game manager in a small scene. timer() must come first in a test
// that uses ticks(), because it sets the manager and the text that ticks() reads.
class CountDownTest : public MenusTest {
 protected:
  CountDownTest() : MenusTest("GamePlay") {}

  /// A manager and a timer whose display ("Timer") is switched off, with its text as first child.
  game::CountDownTimer& timer(float seconds) {
    // The batch stays open until the function returns, so it also covers the two fields that are
    // set after the timer component has been added.
    engine::World::LifecycleBatch batch(w.world);
    manager = w.world.createObject("GameManager").addComponent<game::GameManager>();
    engine::GameObject& display = w.world.createObject("Timer");
    display.setActive(false);
    text = w.world.createObject("Time", &display.transform()).addComponent<engine::ui::Text>();
    auto* t = w.world.createObject("CountDown").addComponent<game::CountDownTimer>();
    t->InitialTimeInSeconds = seconds;
    t->Timer = &display;
    return *t;
  }
  /// The text half a second after each of the first n ticks.
  std::vector<std::string> ticks(int n) {
    std::vector<std::string> out;
    // The half second puts each sample midway between two ticks: after a start, ticks(3) reads at
    // 1.5, 2.5 and 3.5 s. Every call adds this half second again, so a second call on a running
    // clock would sample on the tick itself.
    w.advance(0.5);
    for (int i = 0; i < n; ++i) {
      w.advance(1.0);
      out.push_back(text->text + (manager->overFlag() ? " over" : ""));
    }
    return out;
  }

  game::GameManager* manager = nullptr;
  engine::ui::Text* text = nullptr;
};

// Fractions are cut off, not rounded (61.9 gives 1:01), and negative times show as 0:00. Minutes
// have no leading zero and never turn into hours, so 6000 s reads 100:00.
TEST_F(CountDownTest, TextForms) {
  const std::pair<float, const char*> cases[] = {
      {125.0f, "2:05"}, {600.0f, "10:00"}, {59.0f, "0:59"}, {0.0f, "0:00"}, {7.0f, "0:07"},
      {61.9f, "1:01"},  {-0.5f, "0:00"},   {3599.0f, "59:59"}, {6000.0f, "100:00"},
  };
  for (const auto& [seconds, want] : cases) EXPECT_EQ(game::CountDownTimer::format(seconds), want) << seconds;
}

TEST_F(CountDownTest, TicksUntilTheTimeIsFoundUsedUpThenEndsTheGame) {
  struct Case {
    float limit;
    std::vector<std::string> shown;  // after each tick; " over" once the game is lost
  };
  // A tick checks the remaining time before it takes a second off, so the loss comes one tick
  // after the time is used up. From 2.5 the remainder goes 1.5, 0.5, -0.5, shown as 0:01, 0:00,
  // 0:00, and the fourth tick ends the game. The 00:00 with two minute digits appears only at that
  // end.
  const Case cases[] = {
      {3.0f, {"0:02", "0:01", "0:00", "00:00 over", "00:00 over"}},
      {0.0f, {"00:00 over", "00:00 over"}},
      {2.5f, {"0:01", "0:00", "0:00", "00:00 over", "00:00 over"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    w.world.createScene("GamePlay");
    w.log.clear();
    game::CountDownTimer& t = timer(c.limit);
    w.step();  // start
    EXPECT_TRUE(t.Timer->activeSelf()) << "the display is switched on";
    EXPECT_EQ(ticks(static_cast<int>(c.shown.size())), c.shown);
    EXPECT_EQ(w.log.count("Game Over Fun"), 1u);
    EXPECT_FALSE(t.isInvoking("TimeCalculate")) << "the repetition ends with the game";
  }
}

// InitialTimeInSeconds is itself the running remainder: three ticks take it from 45 to 42, and
// completion leaves it there.
TEST_F(CountDownTest, ACompletedLevelStopsTheClockWithItsLastTime) {
  game::CountDownTimer& t = timer(45.0f);
  w.step();
  EXPECT_EQ(ticks(3).back(), "0:42");
  manager->isCompleted = true;
  EXPECT_EQ(ticks(50).back(), "0:42");
  EXPECT_FALSE(t.isInvoking("TimeCalculate"));
  EXPECT_FALSE(manager->overFlag());
  EXPECT_EQ(t.InitialTimeInSeconds, 42.0f);
}

TEST_F(CountDownTest, PausingHoldsTheClock) {
  timer(71.0f);
  w.step();
  EXPECT_EQ(ticks(1).back(), "1:10");
  w.world.setTimeScale(0.0f);
  w.advance(60.0);
  EXPECT_EQ(text->text, "1:10");
  w.world.setTimeScale(1.0f);
  // The first tick came at 1 s and the clock was held at 1.5 s. One more second of game time
  // reaches 2.5 s and passes only the second tick.
  w.advance(1.0);
  EXPECT_EQ(text->text, "1:09");
}

TEST_F(CountDownTest, AsTheLevelsClockItGivesTheTimeUsedToTheFrameWithoutPausesOrTheOpening) {
  game::CountDownTimer& t = timer(231.0f);
  t.untimedOpening = 21.0f;
  w.step();
  EXPECT_DOUBLE_EQ(t.limitSeconds(), 210.0);
  w.advance(20.0);
  EXPECT_DOUBLE_EQ(t.usedSeconds(), 0.0) << "still the opening";
  w.world.setTimeScale(0.0f);
  w.advance(30.0);  // the briefing open
  w.world.setTimeScale(1.0f);
  // Game time is now 20 + 13.5 = 33.5 s, since the 30 s pause adds nothing. Less the 21 s opening,
  // 12.5 s are used, while the display has lost 33 whole ticks: 231 - 33 = 198 s, or 3:18.
  w.advance(13.5);
  EXPECT_NEAR(t.usedSeconds(), 12.5, 1e-4);
  EXPECT_EQ(text->text, "3:18") << "the countdown itself counts the opening too";
}

// The clock still runs down to its end text after the early loss, but the manager logs the loss
// only once.
TEST_F(CountDownTest, AGameLostEarlierIsNotLostTwice) {
  timer(1.0f);
  w.step();
  manager->GameOver();
  ticks(3);
  EXPECT_EQ(text->text, "00:00");
  EXPECT_EQ(w.log.count("Game Over Fun"), 1u);
}

}  // namespace
}  // namespace menus_test
