/*
 * Checks the UI tweens for fading and filling by starting one, advancing the world's time in
 * stages and reading the animated field. The stages fall before, just after and well after the
 * end, to catch inexact end values and repeated callbacks.
 */
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using UiTweenTest = UiFixture;

struct TweenCase {
  const char* name;
  float from, to;
  // Returns the tween so that the shared loop can attach its completion callback, whichever
  // component is animated.
  std::function<engine::Tween(UiFixture&, GameObject&, float to)> start;
  std::function<float(GameObject&)> read;
};

TEST_F(UiTweenTest, FadesAndFillsEndExactlyAndCallBackOnce) {
  const TweenCase cases[] = {
      {"image alpha", 1.0f, 0.0f,
       [](UiFixture& f, GameObject& go, float to) { return engine::tweens::fade(f.w.world, *go.getComponent<ui::Image>(), to, 1.0f); },
       [](GameObject& go) { return go.getComponent<ui::Image>()->color.a; }},
      {"canvas group opacity", 0.0f, 1.0f,
       [](UiFixture& f, GameObject& go, float to) {
         return engine::tweens::fade(f.w.world, *go.getComponent<ui::CanvasGroup>(), to, 1.0f);
       },
       [](GameObject& go) { return go.getComponent<ui::CanvasGroup>()->alpha; }},
      {"image fill", 0.1f, 1.0f,
       [](UiFixture& f, GameObject& go, float to) { return engine::tweens::fill(f.w.world, *go.getComponent<ui::Image>(), to, 1.0f); },
       [](GameObject& go) { return go.getComponent<ui::Image>()->fillAmount; }},
  };
  GameObject& root = canvas("Canvas");
  for (const TweenCase& c : cases) {
    GameObject& go = imageAt(root, c.name, {0, 0}, {10, 10});
    // All three fields get the start value, so one kind of object serves every row and read()
    // picks the field that matters.
    go.getComponent<ui::Image>()->color.a = c.from;
    go.getComponent<ui::Image>()->fillAmount = c.from;
    go.addComponent<ui::CanvasGroup>()->alpha = c.from;
    int done = 0;
    float atCallback = -1.0f;
    // The callback captures loop locals by reference, so it must have run before the iteration
    // ends; 2.1 seconds pass in total for a 1 second tween. Reading the value inside it shows that
    // the end value is written before the callback runs.
    c.start(*this, go, c.to).onComplete([&] {
      ++done;
      atCallback = c.read(go);
    });
    // For the fill row this gives 0.1 + 0.9 * 0.75 = 0.775, and for the image alpha 0.25.
    w.advance(0.5);
    // Ease-out quadratic: three quarters of the way at half time.
    EXPECT_NEAR(c.read(go), c.from + (c.to - c.from) * 0.75f, 1e-4f) << c.name;
    EXPECT_EQ(done, 0) << c.name;
    w.advance(0.6);
    EXPECT_EQ(c.read(go), c.to) << c.name;
    EXPECT_EQ(atCallback, c.to) << c.name;
    w.advance(1.0);
    EXPECT_EQ(done, 1) << c.name;
  }
}

TEST_F(UiTweenTest, AFadeStandsStillWhileTheGameIsPausedAndDiesWithItsImage) {
  GameObject& root = canvas("Canvas");
  GameObject& go = imageAt(root, "Fader", {0, 0}, {10, 10});
  auto* img = go.getComponent<ui::Image>();
  int done = 0;
  engine::tweens::fade(world(), *img, 0.0f, 1.0f).ease(engine::Ease::Linear).onComplete([&] { ++done; });
  w.advance(0.5);
  // The measured value is kept so that the paused check can be exact, while the check against 0.5
  // needs a tolerance.
  const float half = img->color.a;
  EXPECT_NEAR(half, 0.5f, 0.02f);
  world().setTimeScale(0.0f);
  w.advance(2.0);
  EXPECT_EQ(img->color.a, half);
  // Time runs again before the image is destroyed, so the 2 seconds that follow would be enough to
  // finish the fade if it had survived.
  world().setTimeScale(1.0f);
  world().destroy(go);
  w.advance(2.0);
  EXPECT_EQ(done, 0);
}

TEST_F(UiTweenTest, AFillTargetOutsideZeroToOneIsClamped) {
  GameObject& root = canvas("Canvas");
  auto* img = imageAt(root, "Filler", {0, 0}, {10, 10}).getComponent<ui::Image>();
  img->fillAmount = 0.0f;
  engine::tweens::fill(world(), *img, 3.0f, 0.2f);
  w.advance(0.5);
  EXPECT_EQ(img->fillAmount, 1.0f);
}

}  // namespace
}  // namespace ui_test
