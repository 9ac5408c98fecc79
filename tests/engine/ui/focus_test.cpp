// The keyboard and gamepad focus: steps between the buttons a finger could press, the main
// button of a panel that opens, Return on the focused button, the ring and pointer use, and
// shortcut keys that press one button each.

#include "ui_fixture.h"

namespace ui_test {
namespace {

using engine::Key;

class FocusTest : public UiFixture {
 protected:
  void press(Key k) {
    w.world.input().queueKey(k, true);
    w.step();
    w.world.input().queueKey(k, false);
    w.step();
  }
  /// Quads drawn in the ring's yellow.
  int ringQuads() {
    int n = 0;
    for (const auto& item : list.items()) {
      const auto* q = std::get_if<engine::UiQuad>(&item);
      if (q && !q->texture && q->color.r == 1.0f && q->color.b < 0.2f && q->color.g > 0.8f) ++n;
    }
    return n;
  }
};

TEST_F(FocusTest, KeysStepBetweenEnabledButtonsByTheirPlaceOnScreen) {
  // A 2x2 panel whose bottom right button is switched off, as a locked level tile is.
  GameObject& root = canvas("Canvas");
  ui::Button* b[4] = {&buttonAt(root, "TL", {400, 500}), &buttonAt(root, "TR", {800, 500}),
                      &buttonAt(root, "BL", {400, 250}), &buttonAt(root, "BR", {800, 250})};
  b[3]->interactable = false;
  enum { TL, TR, BL, BR };
  struct Case {
    int from;
    Key key;
    int to;
  };
  const Case cases[] = {
      {TL, Key::RightArrow, TR}, {TL, Key::DownArrow, BL}, {TR, Key::LeftArrow, TL}, {BL, Key::UpArrow, TL},
      {BL, Key::RightArrow, TR},  // past the switched-off one, to the nearest that way
      {TR, Key::DownArrow, BL},   // the same from above
      {TR, Key::RightArrow, TR},  // nothing that way: it stays
      {TL, Key::UpArrow, TL},
      {TL, Key::Tab, TR},         // reading order, the switched-off one left out, wrapping round
      {TR, Key::Tab, BL},
      {BL, Key::Tab, TL},
  };
  w.step();
  for (const Case& c : cases) {
    ui().setFocus(*b[c.from]);
    press(c.key);
    EXPECT_EQ(ui().focused(), b[c.to]) << "from " << b[c.from]->gameObject().name() << " by "
                                       << engine::keyName(c.key);
  }
  ui().setFocus(*b[TL]);
  w.world.input().queueKey(Key::LeftShift, true);
  press(Key::Tab);
  EXPECT_EQ(ui().focused(), b[BL]);
  w.world.input().queueKey(Key::LeftShift, false);
  // The gamepad's steps go the same way.
  w.world.input().queueFocusStep(engine::FocusStep::Up);
  w.step();
  EXPECT_EQ(ui().focused(), b[TL]);
  // Return presses the focused button, and only that one.
  auto clicks = countClicks(*b[TL]);
  auto others = countClicks(*b[TR]);
  press(Key::Return);
  EXPECT_EQ(*clicks, 1);
  EXPECT_EQ(*others, 0);
}

// Held, an arrow key, a d-pad button or the stick steps once, then after a delay at a steady
// rate, as any menu does; paused (time scale 0) too, as the pause panel is.
TEST_F(FocusTest, AHeldDirectionStepsOnAfterADelayAtASteadyRate) {
  GameObject& root = canvas("Canvas");
  std::vector<ui::Button*> row;
  for (int i = 0; i < 9; ++i) row.push_back(&buttonAt(root, "B" + std::to_string(i), {100.0f + 120.0f * i, 300.0f}));
  w.step();
  enum class By { Key, Pad };
  for (By by : {By::Key, By::Pad}) {
    for (float timeScale : {1.0f, 0.0f}) {
      SCOPED_TRACE(testing::Message() << (by == By::Key ? "arrow key" : "pad") << ", time scale " << timeScale);
      w.world.setTimeScale(timeScale);
      ui().setFocus(*row[0]);
      auto hold = [&](bool on) {
        if (by == By::Key) {
          w.world.input().queueKey(Key::RightArrow, on);
        } else {
          if (on) w.world.input().queueFocusStep(engine::FocusStep::Right);
          w.world.input().holdFocus(engine::FocusStep::Right, this, on);
        }
      };
      auto at = [&] { return std::find(row.begin(), row.end(), ui().focused()) - row.begin(); };
      hold(true);
      w.step();
      EXPECT_EQ(at(), 1) << "the press steps at once";
      w.advance(0.35);
      EXPECT_EQ(at(), 1) << "and waits";
      w.advance(0.1);
      EXPECT_EQ(at(), 2) << "0.4 s after the press";
      w.advance(0.3);
      EXPECT_EQ(at(), 5) << "then every 0.1 s";
      hold(false);
      w.advance(1.0);
      EXPECT_EQ(at(), 5) << "let go, it stays";
    }
  }
  w.world.setTimeScale(1.0f);
  // A key held since before the buttons came up (steering as an end panel opens) stays put.
  root.setActive(false);
  w.world.input().queueKey(Key::RightArrow, true);
  w.step();
  root.setActive(true);
  w.step();
  ui().setFocus(*row[0]);
  w.advance(1.0);
  EXPECT_EQ(ui().focused(), row[0]);
}

// The settings card's layout: a wide switch under a column of small "-" buttons, the nearest
// of them just above its right end. Up goes to that one, not to one further up whose centre
// lies within 45 degrees; Down comes back.
TEST_F(FocusTest, UpFromAWideButtonGoesToTheSmallOneJustAboveIt) {
  GameObject& root = canvas("Canvas");
  ui::Button& wide = buttonAt(root, "Sound", {400, 100}, {300, 50});
  ui::Button& near = buttonAt(root, "EffectsMinus", {520, 160}, {40, 40});
  buttonAt(root, "MusicMinus", {520, 240}, {40, 40});
  buttonAt(root, "MasterMinus", {520, 320}, {40, 40});
  w.step();
  ui().setFocus(wide);
  press(Key::UpArrow);
  EXPECT_EQ(ui().focused(), &near);
  press(Key::DownArrow);
  EXPECT_EQ(ui().focused(), &wide);
}

TEST_F(FocusTest, APanelThatOpensFocusesItsMainButtonAndGivesItBackWhenItCloses) {
  GameObject& root = canvas("Canvas");
  ui::Button& play = buttonAt(root, "Play", {640, 400});
  play.focusFirst = true;
  play.shortcut = Key::Return;
  ui::Button& rate = buttonAt(root, "Rate", {640, 200});
  ui::Button& hud = buttonAt(root, "Pause", {1200, 650});
  hud.navigable = false;  // keeps to its shortcut
  hud.shortcut = Key::Escape;
  GameObject& panel = canvas("Panel", 1);
  imageAt(panel, "Cover", {640, 360}, {1280, 720});
  ui::Button& cancel = buttonAt(panel, "Cancel", {500, 300});
  ui::Button& ok = buttonAt(panel, "Ok", {780, 300});
  ok.focusFirst = true;
  panel.setActive(false);
  w.step();
  EXPECT_EQ(ui().focused(), &play);
  press(Key::DownArrow);
  EXPECT_EQ(ui().focused(), &rate);
  press(Key::UpArrow);
  EXPECT_EQ(ui().focused(), &play);  // the pause button beside it never takes the focus

  panel.setActive(true);
  w.step();
  EXPECT_EQ(ui().focused(), &ok);
  auto okClicks = countClicks(ok);
  auto playClicks = countClicks(play);
  auto cancelClicks = countClicks(cancel);
  press(Key::Return);
  EXPECT_EQ(*okClicks, 1);
  EXPECT_EQ(*playClicks, 0);  // covered, and Return went to the focus
  press(Key::LeftArrow);
  press(Key::Return);
  EXPECT_EQ(*cancelClicks, 1);

  panel.setActive(false);
  w.step();
  EXPECT_EQ(ui().focused(), &play);
  // With nothing that can take the focus, a Return shortcut still works.
  play.navigable = false;
  rate.navigable = false;
  w.step();
  EXPECT_EQ(ui().focused(), nullptr);
  press(Key::Return);
  EXPECT_EQ(*playClicks, 1);
}

TEST_F(FocusTest, PointerUseHidesTheRingUntilAKeyShowsItWhereTheFocusIs) {
  GameObject& root = canvas("Canvas");
  ui::Button& left = buttonAt(root, "Left", {400, 360});
  ui::Button& right = buttonAt(root, "Right", {800, 360});
  w.step();
  EXPECT_EQ(ui().focused(), &left);
  EXPECT_EQ(ringQuads(), 4);
  tap({100, 100});
  EXPECT_FALSE(ui().focusRingShown());
  EXPECT_EQ(ringQuads(), 0);
  press(Key::RightArrow);  // shows the ring, does not move it
  EXPECT_EQ(ui().focused(), &left);
  EXPECT_EQ(ringQuads(), 4);
  press(Key::RightArrow);
  EXPECT_EQ(ui().focused(), &right);
  // The ring goes round the focused button, outside it.
  const ui::Rect r = *ui().screenRect(right.gameObject());
  bool around = false;
  for (const auto& item : list.items()) {
    const auto* q = std::get_if<engine::UiQuad>(&item);
    if (q && q->color.r == 1.0f && q->color.b < 0.2f) around |= q->rect.x < r.min.x && q->rect.x + q->rect.w > r.max().x;
  }
  EXPECT_TRUE(around);
}

TEST_F(FocusTest, AKeyDownPressesOnlyTheTopmostButtonThatAnswersIt) {
  GameObject& game = canvas("Game");
  ui::Button& pause = buttonAt(game, "Pause", {1200, 650});
  pause.shortcut = Key::Escape;
  GameObject& over = canvas("Over", 1);
  ui::Button& menu = buttonAt(over, "Menu", {640, 200});
  menu.moreShortcuts = {Key::Backspace, Key::Escape};
  auto pauses = countClicks(pause);
  auto menus = countClicks(menu);
  w.step();
  press(Key::Escape);
  EXPECT_EQ(*pauses, 0);
  EXPECT_EQ(*menus, 1);
  press(Key::Backspace);
  EXPECT_EQ(*menus, 2);
  over.setActive(false);
  press(Key::Escape);
  EXPECT_EQ(*pauses, 1);
}

}  // namespace
}  // namespace ui_test
