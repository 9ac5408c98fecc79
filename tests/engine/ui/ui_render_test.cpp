// The UI drawn by the real renderer offscreen, at a desktop and a phone-like size: controls
// appear where the layout puts them (the y flip between layout and pixels is easy to get
// wrong), switched-off images vanish from the picture, and labels are drawn at the pixel size
// they are shown at. Skips when no GL context can be made.
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace ui = engine::ui;
using engine::Vec2;

struct Size {
  int w, h;
};

class UiRenderTest : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::registerUiTypes(engine::registry());
    engine::RenderOptions opt;
    opt.width = GetParam().w;
    opt.height = GetParam().h;
    opt.hidden = true;
    opt.vsync = false;
    opt.msaa = 0;
    opt.highDpi = false;
    opt.keepFrames = true;
    renderer = &w.world.addSystem<engine::RenderSystem>(w.world, opt);
    if (!renderer->ok()) GTEST_SKIP() << "no GL context here: " << renderer->error();
    uiSystem = &w.world.addSystem<ui::UiSystem>(w.world);
  }

  engine::GameObject& widget(engine::GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& go = w.world.createObject(name, &parent.transform());
    auto* rt = go.addComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }

  engine::Image frame() {
    w.step();
    engine::Image img;
    EXPECT_TRUE(renderer->readFrame(img));
    return img;
  }

  testing_support::TestWorld w;
  engine::RenderSystem* renderer = nullptr;
  ui::UiSystem* uiSystem = nullptr;
};

TEST_P(UiRenderTest, ControlsAppearWhereTheLayoutPutsThemAndVanishWhenSwitchedOff) {
  auto& canvas = w.world.createObject("Canvas");
  canvas.addComponent<ui::Canvas>()->matchWidthOrHeight = 1.0f;
  // A red hold-button face at the bottom left, a green pause button at the top right with a
  // dark label.
  auto& left = widget(canvas, "LeftBtn", {0, 0}, {20, 20}, {120, 120});
  auto* leftImg = left.addComponent<ui::Image>();
  leftImg->color = {1, 0, 0, 1};
  auto& pause = widget(canvas, "btn_pause", {1, 1}, {-20, -20}, {200, 80});
  pause.addComponent<ui::Image>()->color = {0, 1, 0, 1};
  auto& label = widget(pause, "Text", {0.5f, 0.5f}, {0, 0}, {200, 80});
  auto* text = label.addComponent<ui::Text>();
  text->text = "Pause";
  text->fontSize = 40;
  text->bold = true;
  text->alignment = engine::UiTextAlign::MiddleCenter;
  text->color = {0, 0, 0, 1};

  engine::Image img = frame();
  ASSERT_EQ(img.width, GetParam().w);
  const auto leftRect = *uiSystem->screenRect(left);  // bottom-left origin
  const int lx = static_cast<int>(leftRect.center().x);
  const int ly = img.height - 1 - static_cast<int>(leftRect.center().y);
  const engine::Color c = img.at(lx, ly);
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.1f);
  EXPECT_GT(ly, img.height / 2);  // bottom half of the picture

  // The label: dark pixels inside the green button, which covers most of its rectangle.
  const auto pauseRect = *uiSystem->screenRect(pause);
  int dark = 0;
  int green = 0;
  for (int y = static_cast<int>(pauseRect.min.y); y < static_cast<int>(pauseRect.max().y); ++y) {
    for (int x = static_cast<int>(pauseRect.min.x); x < static_cast<int>(pauseRect.max().x); ++x) {
      const engine::Color p = img.at(x, img.height - 1 - y);
      if (p.r < 0.2f && p.g < 0.2f && p.b < 0.2f) ++dark;
      if (p.g > 0.9f && p.r < 0.1f) ++green;
    }
  }
  const float area = pauseRect.size.x * pauseRect.size.y;
  EXPECT_GT(static_cast<float>(dark), 0.03f * area);
  EXPECT_GT(static_cast<float>(green), 0.5f * area);

  leftImg->setEnabled(false);
  img = frame();
  EXPECT_LT(img.at(lx, ly).r, 0.9f);
}

// The window given another size than the one asked for (as F11, a window manager or a resize
// do): the next picture has the window's size and the HUD's corner buttons sit in its corners.
TEST_P(UiRenderTest, AWindowSizedOtherwiseThanAskedDrawsItsHudInsideItTheNextFrame) {
  auto& canvas = w.world.createObject("Canvas");
  canvas.addComponent<ui::Canvas>();
  auto& pause = widget(canvas, "btn_pause", {1, 1}, {-10, -10}, {120, 80});
  pause.addComponent<ui::Image>()->color = {0, 1, 0, 1};
  auto& joystick = widget(canvas, "Joystick", {0, 0}, {10, 10}, {120, 120});
  joystick.addComponent<ui::Image>()->color = {1, 0, 0, 1};
  engine::Image img = frame();
  ASSERT_EQ(img.width, GetParam().w);
  const int w2 = GetParam().w * 3 / 4;
  const int h2 = GetParam().h * 5 / 6;
  renderer->setWindowSize(w2, h2);
  img = frame();
  ASSERT_EQ(img.width, w2);
  ASSERT_EQ(img.height, h2);
  EXPECT_EQ(renderer->drawableSize(), Vec2(static_cast<float>(w2), static_cast<float>(h2)));
  EXPECT_EQ(uiSystem->screenSize(), renderer->drawableSize());
  const engine::Color topRight = img.at(img.width - 15, 15);
  EXPECT_GT(topRight.g, 0.9f) << "the pause button in the top right corner";
  EXPECT_LT(topRight.r, 0.1f);
  const engine::Color bottomLeft = img.at(15, img.height - 15);
  EXPECT_GT(bottomLeft.r, 0.9f) << "the joystick in the bottom left corner";
}

INSTANTIATE_TEST_SUITE_P(Screens, UiRenderTest, ::testing::Values(Size{1280, 720}, Size{2400, 1080}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
