// The screen fader's timeline.
#include "game/flow/fader.h"

#include "engine/ui/image.h"
#include "tests/game/flow/menus_fixture.h"

namespace menus_test {
namespace {

using FaderTest = MenusTest;

// FadeMe(2) takes 3 s to cover, holds for the 2 s it was given and takes 3 s to clear, so the
// changes come at 3, 5 and 8 s. Each is looked at 0.1 s before and after, leaving room for a
// frame. fadeComplete turns true at the end of the hold, at 5 s, while the screen is still nearly
// covered.
TEST_F(FaderTest, AFullFadeCoversHoldsAndClears) {
  engine::GameObject& go = w.world.createObject("Fader");
  auto* image = go.addComponent<engine::ui::Image>();
  image->color = {0.0f, 0.0f, 0.0f, 0.0f};
  auto* fader = go.addComponent<game::Fader>();
  EXPECT_EQ(game::Fader::Instance(), fader) << "set when created";
  w.step();
  fader->FadeMe(2.0f);
  struct Sample {
    double at;  // seconds after FadeMe
    float alphaMin, alphaMax;
    bool complete;
  };
  const Sample timeline[] = {
      {0.5, 0.01f, 0.99f, false},  // covering
      {2.9, 0.9f, 0.999f, false},
      {3.1, 1.0f, 1.0f, false},    // covered
      {4.9, 1.0f, 1.0f, false},
      {5.1, 0.9f, 0.999f, true},   // clearing, and the hold is over
      {7.9, 0.0001f, 0.1f, true},
      {8.1, 0.0f, 0.0f, true},     // clear
      {12.0, 0.0f, 0.0f, true},
  };
  // The samples give times since FadeMe, so only the difference is played: from 0.5 to 2.9 is 2.4
  // s. They must stay in rising order.
  double now = 0.0;
  for (const Sample& s : timeline) {
    w.advance(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_GE(image->color.a, s.alphaMin);
    EXPECT_LE(image->color.a, s.alphaMax);
    EXPECT_EQ(fader->fadeComplete, s.complete);
  }
}

// One second in, the cover is still under way, so an alpha that holds through ten paused seconds
// shows that the fade runs on the world's scaled time. After the object is destroyed and a step is
// played, Instance() must be null and not point at the old fader.
TEST_F(FaderTest, TheFaderStopsWithTheGameAndForgetsItselfWhenDestroyed) {
  engine::GameObject& go = w.world.createObject("Fader");
  auto* image = go.addComponent<engine::ui::Image>();
  image->color.a = 0.0f;
  auto* fader = go.addComponent<game::Fader>();
  w.step();
  fader->FadeMe(1.0f);
  w.advance(1.0);
  const float a = image->color.a;
  w.world.setTimeScale(0.0f);
  w.advance(10.0);
  EXPECT_EQ(image->color.a, a);
  w.world.setTimeScale(1.0f);
  w.world.destroy(go);
  w.step();
  EXPECT_EQ(game::Fader::Instance(), nullptr);
}

// The hold ends at 3 + 2 = 5 s, as with an image, so code waiting on fadeComplete is not left
// hanging when there is nothing to draw.
TEST_F(FaderTest, WithoutItsImageTheHoldStillEndsOnTime) {
  auto* fader = w.world.createObject("Fader").addComponent<game::Fader>();
  w.step();
  fader->FadeMe(2.0f);
  w.advance(4.9);
  EXPECT_FALSE(fader->fadeComplete);
  w.advance(0.2);
  EXPECT_TRUE(fader->fadeComplete);
}

}  // namespace
}  // namespace menus_test
