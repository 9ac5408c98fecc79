/*
 * Feeds pointer, key and scripted presses into a headless world and checks which control reacts,
 * through click counters, input axes and hit-test results. Input is queued first and handled when
 * the world steps a frame, so each check reads the state left by the latest step. Plain taps put
 * the down and the up into one frame, while tests of held state queue them apart with a step in
 * between. Buttons default to 100x50 around their point, so one at (300, 300) spans 250..350 by
 * 275..325.
 */
#include "engine/ui/hold_button.h"
#include "engine/ui/script_press.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using PointerTest = UiFixture;

TEST_F(PointerTest, TheCanvasWithTheHighestSortingOrderIsHitFirst) {
  // Two canvases with a button at the same place; the one created first has the higher order.
  GameObject& top = canvas("Top", 5);
  GameObject& bottom = canvas("Bottom", 2);
  auto topClicks = countClicks(buttonAt(top, "A", {300, 300}));
  auto bottomClicks = countClicks(buttonAt(bottom, "B", {300, 300}));

  tap({300, 300});
  EXPECT_EQ(*topClicks, 1);
  EXPECT_EQ(*bottomClicks, 0);

  // Raising the order from 2 to 6 passes the other canvas's 5, with no object created or moved in
  // between.
  bottom.getComponent<ui::Canvas>()->sortingOrder = 6;
  tap({300, 300});
  EXPECT_EQ(*topClicks, 1);
  EXPECT_EQ(*bottomClicks, 1);

  // A switched-off canvas is not hit: the press goes to the one below.
  bottom.getComponent<ui::Canvas>()->setEnabled(false);
  tap({300, 300});
  EXPECT_EQ(*topClicks, 2);
  EXPECT_EQ(*bottomClicks, 1);
}

TEST_F(PointerTest, WithinACanvasTheLastDrawnGraphicIsOnTopAndBlocksWhatIsBelow) {
  GameObject& root = canvas("Canvas");
  auto under = countClicks(buttonAt(root, "Under", {300, 300}));
  // The panel has no button of its own, yet it takes the hit: it spans 100..500 on both axes and
  // so hides the whole button.
  imageAt(root, "Panel", {300, 300}, {400, 400});  // a later sibling covers the button
  tap({300, 300});
  EXPECT_EQ(*under, 0);
}

TEST_F(PointerTest, HitTestingFollowsTheAnchoredRectOnEveryScreen) {
  GameObject& root = canvas("Canvas");
  root.getComponent<ui::Canvas>()->matchWidthOrHeight = 1.0f;
  // With the match at 1 the scale follows the height alone. At 1280x720 it is 1, and the button
  // spans 1190..1270 by 630..710. At 2400x1080 it is 1.5: the margin of 10 becomes 15 and the size
  // 120, giving 2265..2385 by 945..1065.
  GameObject& go = rect(root, "btnPause", {1, 1}, {1, 1}, {-10, -10}, {80, 80}, {1, 1});
  go.addComponent<ui::Image>();
  auto clicks = countClicks(*go.addComponent<ui::Button>());
  struct Case {
    Vec2 screen;
    Vec2 inside;
    Vec2 outside;
  };
  for (const Case c : {Case{{1280, 720}, {1230, 670}, {1180, 620}}, Case{{2400, 1080}, {2320, 1000}, {2240, 940}}}) {
    list.screenSize = c.screen;
    // The counter runs on across both screens, so each case compares with its own starting value.
    const int before = *clicks;
    tap(c.inside);
    EXPECT_EQ(*clicks, before + 1) << c.screen.x;
    tap(c.outside);
    EXPECT_EQ(*clicks, before + 1) << c.screen.x;
  }
}

TEST_F(PointerTest, ASwitchedOffImageIsNeitherHitNorLetsItsButtonBePressed) {
  GameObject& low = canvas("Low", 0);
  GameObject& high = canvas("High", 1);
  auto below = countClicks(buttonAt(low, "Below", {300, 300}));
  ui::Button& gas = buttonAt(high, "GasBtn", {300, 300});
  auto gasClicks = countClicks(gas);
  // A label on the button does not catch pointers by default.
  GameObject& label = rect(gas.gameObject(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // The label is stretched over the whole button, so if text did catch pointers, the tap below
  // would stop here and never reach the lower canvas.
  label.addComponent<ui::Text>()->text = "GO";

  gas.getComponent<ui::Image>()->setEnabled(false);
  tap({300, 300});
  EXPECT_EQ(*gasClicks, 0);
  EXPECT_EQ(*below, 1);  // the switched-off image is transparent to touches
  // The assertion ends the test on a null hit, before the next line reads a name through the
  // pointer.
  ASSERT_NE(ui().raycast({300, 300}), nullptr);
  EXPECT_EQ(ui().raycast({300, 300})->name(), "Below");

  gas.getComponent<ui::Image>()->setEnabled(true);
  tap({300, 300});
  EXPECT_EQ(*gasClicks, 1);
  EXPECT_EQ(*below, 1);
}

TEST_F(PointerTest, AButtonClicksOnlyWhenReleasedOverItAndWhileInteractable) {
  GameObject& root = canvas("Canvas");
  ui::Button& b = buttonAt(root, "Play", {300, 300});
  auto clicks = countClicks(b);
  // Down and up go into separate frames here, because the pressed state can only be observed
  // between them.
  down(1, {300, 300});
  w.step();
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(*clicks, 0);
  up(1, {800, 600});  // slid off
  w.step();
  EXPECT_EQ(*clicks, 0);
  EXPECT_FALSE(b.pressed());

  b.interactable = false;
  tap({300, 300});
  EXPECT_EQ(*clicks, 0);
  b.interactable = true;
  // The group sits on the canvas root and governs the button beneath it. The button's own flag is
  // true again by now, so the group alone holds back the click.
  root.addComponent<ui::CanvasGroup>()->interactable = false;
  tap({300, 300});
  EXPECT_EQ(*clicks, 0);
  root.getComponent<ui::CanvasGroup>()->interactable = true;
  tap({300, 300});
  EXPECT_EQ(*clicks, 1);
}

TEST_F(PointerTest, ACanvasGroupThatDoesNotBlockLetsPointersThrough) {
  GameObject& low = canvas("Low", 0);
  GameObject& high = canvas("High", 1);
  auto below = countClicks(buttonAt(low, "Below", {300, 300}));
  imageAt(high, "Cover", {300, 300}, {500, 500});
  tap({300, 300});
  EXPECT_EQ(*below, 0);
  // The group is added to the canvas, not to the cover, and still applies to the cover as its
  // descendant.
  high.addComponent<ui::CanvasGroup>()->blocksRaycasts = false;
  tap({300, 300});
  EXPECT_EQ(*below, 1);
}

// Builds hold buttons bound to a named input axis and reads that axis back. A held button
// contributes its direction, -1 or +1, and contributions to the same axis add up.
class HoldButtonTest : public UiFixture {
 protected:
  // The image supplies the 100x100 area that a pointer can hit. Inside this method the axis
  // parameter hides the axis() reader below.
  ui::HoldButton& hold(GameObject& root, const std::string& name, Vec2 at, const std::string& axis, int dir) {
    GameObject& go = imageAt(root, name, at, {100, 100});
    auto* h = go.addComponent<ui::HoldButton>();
    h->axisName = axis;
    h->direction = dir;
    return *h;
  }
  float axis(const char* name) { return w.world.input().axis(name); }
};

TEST_F(HoldButtonTest, TwoFingersHoldTwoButtonsAtExactlyPlusMinusOneAndReleaseToZero) {
  GameObject& root = canvas("Canvas");
  hold(root, "LeftBtn", {100, 100}, "Horizontal", -1);
  hold(root, "GasBtn", {1100, 100}, "Vertical", +1);

  down(1, {100, 100});
  down(2, {1100, 100});
  w.step();
  // The comparison is exact: a full -1 must be there in the first frame, with no ramp towards it.
  EXPECT_EQ(axis("Horizontal"), -1.0f);
  EXPECT_EQ(axis("Vertical"), 1.0f);

  // Steering finger slides off its button while holding: still held; then lets go.
  move(1, {400, 400});
  w.step();
  EXPECT_EQ(axis("Horizontal"), -1.0f);
  // The up lands far outside the button's 50..150 square, so the release must be matched by
  // pointer id and not by position.
  up(1, {400, 400});
  w.step();
  EXPECT_EQ(axis("Horizontal"), 0.0f);
  EXPECT_EQ(axis("Vertical"), 1.0f);
  up(2, {1100, 100});
  w.step();
  EXPECT_EQ(axis("Vertical"), 0.0f);
}

TEST_F(HoldButtonTest, ButtonHeldByTwoFingersReleasesWhenTheLastLetsGo) {
  GameObject& root = canvas("Canvas");
  hold(root, "ArmUp", {300, 300}, "craneArm", +1);
  // Both points lie inside the button's 250..350 square, under different ids. Lifting the first
  // finger must leave the axis at 1 because the second still holds.
  down(1, {290, 300});
  down(2, {310, 300});
  w.step();
  up(1, {290, 300});
  w.step();
  EXPECT_EQ(axis("craneArm"), 1.0f);
  up(2, {310, 300});
  w.step();
  EXPECT_EQ(axis("craneArm"), 0.0f);
}

TEST_F(HoldButtonTest, SwitchingOffTheImageOrObjectOfAHeldButtonReleasesIt) {
  GameObject& root = canvas("Canvas");
  ui::HoldButton& left = hold(root, "ShipLeft", {100, 100}, "Horizontal", -1);
  ui::HoldButton& right = hold(root, "ShipRight", {400, 100}, "Horizontal", +1);
  down(1, {100, 100});
  down(2, {400, 100});
  w.step();
  EXPECT_EQ(axis("Horizontal"), 0.0f);  // both at once cancel out
  // Both fingers stay down from here on. Dropping the left button's -1 leaves the right one's +1,
  // and deactivating the right object then brings the sum back to 0.
  left.getComponent<ui::Image>()->setEnabled(false);
  w.step();
  EXPECT_EQ(axis("Horizontal"), 1.0f);
  right.gameObject().setActive(false);
  w.step();
  EXPECT_EQ(axis("Horizontal"), 0.0f);
  // The fingers' later ups are harmless.
  up(1, {100, 100});
  up(2, {400, 100});
  w.step();
  EXPECT_EQ(axis("Horizontal"), 0.0f);
}

TEST_F(HoldButtonTest, ReleaseAllLetsGoOfEveryHeldControl) {
  GameObject& root = canvas("Canvas");
  hold(root, "RevBtn", {100, 100}, "Vertical", -1);
  down(1, {100, 100});
  w.step();
  EXPECT_EQ(axis("Vertical"), -1.0f);
  ui().releaseAll();
  // There is no step before this check: releaseAll() clears the axis at once, unlike queued
  // pointer events.
  EXPECT_EQ(axis("Vertical"), 0.0f);
}

using ScriptPressTest = UiFixture;

TEST_F(ScriptPressTest, APressAtAPathGoesThroughThePointerPath) {
  GameObject& root = canvas("Canvas");
  ui::Button& b = buttonAt(root, "btnNext", {640, 200});
  auto clicks = countClicks(b);

  EXPECT_TRUE(ui::pressAt(world(), "/Canvas/btnNext"));
  EXPECT_EQ(*clicks, 0);  // takes effect in the next frame, like a finger
  w.step();
  EXPECT_EQ(*clicks, 1);

  b.getComponent<ui::Image>()->setEnabled(false);
  // A true result means that the path led to an active object, not that anything was clicked. The
  // object is still active here, with just its image off.
  EXPECT_TRUE(ui::pressAt(world(), "/Canvas/btnNext"));
  w.step();
  EXPECT_EQ(*clicks, 1);  // a switched-off image cannot be pressed by a script either

  b.getComponent<ui::Image>()->setEnabled(true);
  GameObject& cover = canvas("Panel", 3);
  // The blocker spans 440..840 by 0..400 on a canvas of order 3, above the button's default order
  // of 0, so it covers the press point (640, 200).
  imageAt(cover, "Blocker", {640, 200}, {400, 400});
  EXPECT_TRUE(ui::pressAt(world(), "/Canvas/btnNext"));
  w.step();
  EXPECT_EQ(*clicks, 1);  // covered by a panel above it
}

TEST_F(ScriptPressTest, MissingOrHiddenObjectsAreReportedNotPressed) {
  GameObject& root = canvas("Canvas");
  ui::Button& b = buttonAt(root, "btnNext", {640, 200});
  EXPECT_FALSE(ui::pressAt(world(), "/Canvas/nothing"));
  // Deactivating the object makes the call return false, whereas switching off its image alone
  // still returns true.
  b.gameObject().setActive(false);
  EXPECT_FALSE(ui::pressAt(world(), "/Canvas/btnNext"));
  EXPECT_TRUE(w.log.contains("press /Canvas/btnNext: no such active object"));
}

TEST_F(PointerTest, ShortcutKeysPressAButtonOnlyWhereAFingerWouldReachIt) {
  GameObject& root = canvas("Canvas");
  ui::Button& pause = buttonAt(root, "btnPause", {1200, 650});
  pause.shortcut = engine::Key::Escape;
  auto clicks = countClicks(pause);
  // Key down and key up each get a frame of their own, so one call is a complete press and
  // release.
  auto press = [&] {
    w.world.input().queueKey(engine::Key::Escape, true);
    w.step();
    w.world.input().queueKey(engine::Key::Escape, false);
    w.step();
  };
  press();
  EXPECT_EQ(*clicks, 1);
  pause.getComponent<ui::Image>()->setEnabled(false);
  press();
  EXPECT_EQ(*clicks, 1);
  pause.getComponent<ui::Image>()->setEnabled(true);
  GameObject& panel = canvas("pnPause", 1);
  // The shade covers the full 1280x720 screen on a higher canvas, so a finger at the pause button
  // would hit the shade, and the key is held back likewise.
  imageAt(panel, "Shade", {640, 360}, {1280, 720});
  press();
  EXPECT_EQ(*clicks, 1);
}

TEST_F(PointerTest, PointersThatLandOnTheUiAreMarkedSoCameraRigsCanIgnoreThem) {
  GameObject& root = canvas("Canvas");
  imageAt(root, "Panel", {100, 100}, {100, 100});
  down(1, {100, 100});
  down(2, {600, 600});
  w.step();
  // The mark is kept per pointer id: finger 1 is inside the panel's 50..150 square, finger 2 at
  // (600, 600) is over nothing. It is gone after the frame that handles the up.
  EXPECT_TRUE(ui().pointerOnUi(1));
  EXPECT_FALSE(ui().pointerOnUi(2));
  up(1, {100, 100});
  w.step();
  EXPECT_FALSE(ui().pointerOnUi(1));
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

TEST_F(PointerTest, ASubtreeFadedOutByItsCanvasGroupIsNotTouchable) {
  GameObject& low = canvas("Low", 0);
  GameObject& promo = canvas("Promo", 5);
  auto below = countClicks(buttonAt(low, "Below", {300, 300}));
  auto promoClicks = countClicks(buttonAt(promo, "goPromoGame", {300, 300}));
  auto* group = promo.addComponent<ui::CanvasGroup>();
  // Zero alpha alone takes the subtree out of hit testing, with interactable and blocksRaycasts
  // left untouched, and the tap falls through to the lower canvas.
  group->alpha = 0.0f;
  tap({300, 300});
  EXPECT_EQ(*promoClicks, 0);
  EXPECT_EQ(*below, 1);
  group->alpha = 1.0f;
  tap({300, 300});
  EXPECT_EQ(*promoClicks, 1);
  EXPECT_EQ(*below, 1);
}

}  // namespace
}  // namespace ui_test
