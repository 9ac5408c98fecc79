#include "app/busy_indicator.h"

#include "engine/platform/app_services.h"
#include "engine/render/ui_draw_list.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace {

TEST(BusyIndicator, DrawnOverTheUiWhileBusyAndGoneAfterTheNextSceneLoad) {
  testing_support::TestWorld w;
  engine::UiDrawList list;
  list.screenSize = {800.0f, 600.0f};
  w.world.provide(list);
  engine::AppServices services({}, nullptr);
  w.world.addSystem<engine::AppServicesSystem>(services);
  w.world.addSystem<app::BusyIndicatorSystem>(services);

  w.step();
  EXPECT_EQ(list.size(), 0u);

  services.setBusyStyle(engine::BusyStyle::Large);
  services.startBusy();
  w.step();
  ASSERT_EQ(list.size(), static_cast<std::size_t>(app::BusyIndicatorSystem::kDots));
  // Around the centre of the screen, inside a small box.
  for (const auto& item : list.items()) {
    const auto& q = std::get<engine::UiQuad>(item);
    EXPECT_NEAR(q.rect.x + q.rect.w * 0.5f, 400.0f, 40.0f);
    EXPECT_NEAR(q.rect.y + q.rect.h * 0.5f, 300.0f, 40.0f);
  }
  // The bright dot moves on even while the game is paused.
  auto brightest = [&] {
    int best = 0;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      if (std::get<engine::UiQuad>(list.items()[i]).color.a > std::get<engine::UiQuad>(list.items()[best]).color.a) best = i;
    }
    return best;
  };
  const int before = brightest();
  w.world.setTimeScale(0.0f);
  w.advance(app::BusyIndicatorSystem::kTurnSeconds / app::BusyIndicatorSystem::kDots);
  list.clear();  // the UI clears the list each frame; here the test does
  w.step();
  ASSERT_EQ(list.size(), static_cast<std::size_t>(app::BusyIndicatorSystem::kDots));
  EXPECT_NE(brightest(), before);

  w.world.createScene("LoadingScene");
  list.clear();
  w.step();
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
