#include "ui_fixture.h"

#include <cmath>

namespace ui_test {
namespace {

using LayoutTest = UiFixture;

struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  ui::Rect expected;  // pixels, origin bottom-left
};

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceARectInItsParent) {
  const LayoutCase cases[] = {
      {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{590, 335}, {100, 50}}},
      {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {100, 50}}},
      {"top-right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {{1170, 650}, {100, 50}}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {{20, 10}, {1240, 700}}},
      {"stretched along the bottom edge", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 80}, {{0, 5}, {1280, 80}}},
  };
  GameObject& root = canvas("Canvas");
  for (const auto& c : cases) {
    GameObject& go = rect(root, c.name, c.anchorMin, c.anchorMax, c.pos, c.size, c.pivot);
    auto r = ui().screenRect(go);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(*r, c.expected) << c.name;
  }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRectAndScale) {
  GameObject& root = canvas("Canvas");
  GameObject& panel = rect(root, "Panel", {0, 0}, {0, 0}, {200, 100}, {200, 100});  // 100..300 x 50..150
  GameObject& fill = rect(panel, "Fill", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
  EXPECT_EQ(*ui().screenRect(fill), (ui::Rect{{100, 50}, {100, 100}}));

  // Scaling the panel by 2 about its pivot (its centre) doubles the child about that point too.
  panel.transform().setLocalScale({2.0f, 2.0f, 1.0f});
  world().frame(0.0);  // layouts are rebuilt every frame
  EXPECT_EQ(*ui().screenRect(panel), (ui::Rect{{0, 0}, {400, 200}}));
  EXPECT_EQ(*ui().screenRect(fill), (ui::Rect{{0, 0}, {200, 200}}));
}

TEST_F(LayoutTest, OffsetsAreTheCornersDistancesFromTheAnchors) {
  GameObject& root = canvas("Canvas");
  GameObject& go = rect(root, "Bar", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* rt = go.getComponent<ui::RectTransform>();
  rt->setOffsetMin({10, 20});
  rt->setOffsetMax({-30, -40});
  EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
  EXPECT_EQ(*ui().screenRect(go), (ui::Rect{{10, 20}, {1240, 660}}));
}

TEST_F(LayoutTest, CanvasScalesWithTheScreenBlendingWidthAndHeight) {
  struct Case {
    float match;
    float expected;
  };
  ui::Canvas c;
  c.referenceResolution = {1280, 720};
  const Vec2 phone{2400, 1080};  // 1.875 times as wide, 1.5 times as high
  for (const Case k : {Case{0.0f, 1.875f}, Case{1.0f, 1.5f}, Case{0.5f, std::sqrt(1.875f * 1.5f)}}) {
    c.matchWidthOrHeight = k.match;
    EXPECT_NEAR(c.pixelsPerUnit(phone), k.expected, 1e-4f) << k.match;
  }
  c.scaleWithScreenSize = false;
  c.scaleFactor = 2.0f;
  EXPECT_EQ(c.pixelsPerUnit(phone), 2.0f);
}

TEST_F(LayoutTest, CornerAnchoredControlsStayInTheirCornerOnAPhoneScreen) {
  list.screenSize = {2400, 1080};
  GameObject& root = canvas("Canvas");
  root.getComponent<ui::Canvas>()->matchWidthOrHeight = 1.0f;  // 1.5 pixels per unit
  GameObject& pause = rect(root, "btnPause", {1, 1}, {1, 1}, {-10, -10}, {80, 80}, {1, 1});
  const auto r = ui().screenRect(pause);
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->max().x, 2400 - 15);
  EXPECT_FLOAT_EQ(r->max().y, 1080 - 15);
  EXPECT_FLOAT_EQ(r->size.x, 120);
}

TEST_F(LayoutTest, InactiveObjectsAndSwitchedOffCanvasesAreNotLaidOut) {
  GameObject& root = canvas("Canvas");
  GameObject& panel = rect(root, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject& inner = w.world.createObject("Inner", &panel.transform());
  EXPECT_TRUE(ui().screenRect(inner));  // no RectTransform: fills its parent
  panel.setActive(false);
  world().frame(0.0);
  EXPECT_FALSE(ui().screenRect(inner));
  panel.setActive(true);
  root.getComponent<ui::Canvas>()->setEnabled(false);
  world().frame(0.0);
  EXPECT_FALSE(ui().screenRect(inner));
}

// The layout keeps the tree it walked while nothing is added, removed, moved or switched; what
// changes in between (a tween moving a panel, a new image, an image switched off, a canvas put
// on top) is still seen by the very next hit test.
TEST_F(LayoutTest, ChangesBetweenFramesAreSeenByTheNextHitTest) {
  GameObject& low = canvas("Low", 0);
  GameObject& high = canvas("High", 1);
  GameObject& slide = imageAt(low, "Slide", {100, 100}, {50, 50});
  w.step();
  EXPECT_EQ(ui().raycast({100, 100}), &slide);

  slide.getComponent<ui::RectTransform>()->anchoredPosition = {400, 100};  // a field, not the tree
  EXPECT_EQ(ui().raycast({400, 100}), &slide);
  EXPECT_EQ(ui().raycast({100, 100}), nullptr);

  GameObject& cover = imageAt(high, "Cover", {400, 100}, {50, 50});
  EXPECT_EQ(ui().raycast({400, 100}), &cover);
  cover.getComponent<ui::Image>()->setEnabled(false);
  EXPECT_EQ(ui().raycast({400, 100}), &slide);
  cover.getComponent<ui::Image>()->setEnabled(true);
  low.getComponent<ui::Canvas>()->sortingOrder = 2;  // the low canvas now draws on top
  EXPECT_EQ(ui().raycast({400, 100}), &slide);
  world().destroy(slide);
  w.step();
  EXPECT_EQ(ui().raycast({400, 100}), &cover);
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

TEST(UiSystemStartTest, CanvasesThatWokeBeforeTheSystemWasAddedAreLaidOut) {
  registerTestTypes();
  testing_support::TestWorld w;
  GameObject& go = w.world.createObject("Canvas");
  go.addComponent<ui::Canvas>();
  GameObject& child = w.world.createObject("Panel", &go.transform());
  child.addComponent<ui::Image>();
  auto& system = w.world.addSystem<ui::UiSystem>(w.world);
  EXPECT_EQ(system.raycast({10, 10}), &child);
}

}  // namespace
}  // namespace ui_test
