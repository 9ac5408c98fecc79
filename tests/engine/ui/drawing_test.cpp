/*
 * Checks the list of quads and texts that a frame produces, without looking at rendered pixels.
 * Each test builds canvases in code, steps the world once or more, and reads the items by index,
 * since their order in the list is the order of drawing. Layout counts y from the bottom and the
 * list counts it from the top, so expected rectangles are flipped.
 */
#include "engine/ui/gui.h"
#include "engine/ui/raw_image.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using DrawingTest = UiFixture;

// Gives null when the item is of the other kind, and at() throws when the index is past the end,
// so tests check the list size first.
const engine::UiQuad* quadAt(const engine::UiDrawList& l, std::size_t i) { return std::get_if<engine::UiQuad>(&l.items().at(i)); }
const engine::UiText* textAt(const engine::UiDrawList& l, std::size_t i) { return std::get_if<engine::UiText>(&l.items().at(i)); }

TEST_F(DrawingTest, CanvasesAreDrawnLowestSortingOrderFirstInTopLeftPixels) {
  // The canvas with the higher order is made first, so creation order can't give the expected
  // result by chance.
  GameObject& high = canvas("High", 3);
  GameObject& low = canvas("Low", 1);
  imageAt(high, "A", {100, 100}, {20, 20}).getComponent<ui::Image>()->color = {1, 0, 0, 1};
  imageAt(low, "B", {100, 100}, {20, 20}).getComponent<ui::Image>()->color = {0, 1, 0, 1};
  w.step();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(quadAt(list, 0)->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(quadAt(list, 1)->color, (engine::Color{1, 0, 0, 1}));
  // Bottom-left layout at y 90..110 is top-left y 610..630 on a 720 high screen.
  EXPECT_EQ(quadAt(list, 1)->rect, (engine::UiRect{90, 610, 20, 20}));
}

TEST_F(DrawingTest, SwitchedOffImagesAreNotDrawnAndGroupsFadeTheirSubtree) {
  GameObject& root = canvas("Canvas");
  GameObject& panel = rect(root, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* group = panel.addComponent<ui::CanvasGroup>();
  imageAt(panel, "Shown", {100, 100}, {20, 20});
  imageAt(panel, "Hidden", {200, 100}, {20, 20}).getComponent<ui::Image>()->setEnabled(false);
  group->alpha = 0.5f;
  w.step();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(quadAt(list, 0)->color.a, 0.5f);
  group->alpha = 0.0f;
  w.step();
  // At alpha 0 the quad is left out altogether, not added as a transparent one.
  EXPECT_EQ(list.size(), 0u);
}

TEST_F(DrawingTest, FilledSlicedAndRawImagesCarryTheirDrawState) {
  GameObject& root = canvas("Canvas");
  auto* filler = imageAt(root, "Filler", {100, 100}, {200, 20}).getComponent<ui::Image>();
  filler->type = ui::ImageType::Filled;
  filler->fillMethod = ui::FillMethod::Horizontal;
  filler->fillAmount = 0.3f;
  GameObject& promo = rect(root, "_promo512", {0, 0}, {0, 0}, {400, 400}, {64, 64});
  auto* raw = promo.addComponent<ui::RawImage>();
  // Two pixels by one at four bytes each make the 8 bytes given; the 2 by 2 picture below would
  // need 16 and gets 3.
  EXPECT_TRUE(raw->setPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}));
  EXPECT_FALSE(raw->setPixels(2, 2, {1, 2, 3}));  // wrong size: the old picture stays
  w.step();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(quadAt(list, 0)->fill, engine::UiFillMethod::Horizontal);
  EXPECT_FLOAT_EQ(quadAt(list, 0)->fillAmount, 0.3f);
  ASSERT_TRUE(quadAt(list, 1)->texture);
  EXPECT_EQ(quadAt(list, 1)->texture->width(), 2);
}

TEST_F(DrawingTest, TextIsRasterisedAtTheSizeItIsShownAt) {
  list.screenSize = {2400, 1080};
  GameObject& root = canvas("Canvas");
  root.getComponent<ui::Canvas>()->matchWidthOrHeight = 1.0f;  // 1.5 pixels per unit
  GameObject& label = rect(root, "txtMission", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* t = label.addComponent<ui::Text>();
  t->text = "Park the truck";
  t->fontSize = 20;
  t->alignment = engine::UiTextAlign::MiddleCenter;
  w.step();
  ASSERT_EQ(list.size(), 1u);
  // The size in the list is in pixels: 20 units * 1.5 = 30. The text is made at that size and not
  // scaled up afterwards, which keeps it sharp.
  EXPECT_EQ(textAt(list, 0)->size, 30);
  // The label is stretched over its parent, so its rectangle is the whole screen in pixels.
  EXPECT_EQ(textAt(list, 0)->rect, (engine::UiRect{0, 0, 2400, 1080}));
  EXPECT_EQ(textAt(list, 0)->align, engine::UiTextAlign::MiddleCenter);
}

/// Draws a box and a button with the immediate GUI and counts its clicks.
class GuiUser : public engine::Behaviour {
 public:
  // The box and the button are declared anew in each GUI pass, and button() answers true in the
  // pass that sees its click, so one tap adds one.
  void onGUI() override {
    auto& gui = ui::Gui::of(world());
    gui.box({10, 10, 220, 90}, "Debug");
    if (gui.button({20, 50, 200, 40}, "Skip")) ++clicks;
  }
  int clicks = 0;
};

TEST_F(DrawingTest, TheGuiPassDrawsOverTheCanvasesAndItsButtonsClick) {
  // Even a sorting order of 100 and an image over the full screen must stay beneath the GUI.
  GameObject& root = canvas("Canvas", 100);
  imageAt(root, "Background", {640, 360}, {1280, 720});
  auto* user = world().createObject("Debug").addComponent<GuiUser>();
  w.step();
  // Canvas image, then box, box title, button, button label.
  ASSERT_EQ(list.size(), 5u);
  // The GUI already uses top-left coordinates, so the rectangle arrives unchanged.
  EXPECT_EQ(quadAt(list, 3)->rect, (engine::UiRect{20, 50, 200, 40}));
  EXPECT_EQ(textAt(list, 4)->text, "Skip");
  // The button is at top-left y 50..90, i.e. bottom-left y 630..670.
  tap({100, 650});
  EXPECT_EQ(user->clicks, 1);
  // A click needs press and release on the same button; this one starts inside and ends outside,
  // so the count stays at 1.
  down(1, {100, 650});
  up(1, {100, 300});  // released outside
  w.step();
  EXPECT_EQ(user->clicks, 1);
  w.step();
  EXPECT_EQ(list.size(), 5u);  // items do not pile up across frames
}

}  // namespace
}  // namespace ui_test
