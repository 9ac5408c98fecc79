// A setting changed from inside the game takes effect in the running game at once.
#include "engine/platform/settings.h"
#include "game/flow/player_settings.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerSettings, SwitchingVibrationOffStopsThePulsesAtOnce) {
  testing_support::TestWorld w;
  engine::Settings settings;
  w.world.provide(settings);
  engine::Input& input = w.world.input();
  ASSERT_TRUE(game::changeSetting(w.world, "input.vibration", "false"));
  input.vibrate(1.0f, 0.1f);
  EXPECT_TRUE(input.takeVibrations().empty());
  ASSERT_TRUE(game::changeSetting(w.world, "input.vibration", "true"));
  input.vibrate(1.0f, 0.1f);
  EXPECT_EQ(input.takeVibrations().size(), 1u);
}

}  // namespace
