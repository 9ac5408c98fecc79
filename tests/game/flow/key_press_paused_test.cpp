// The time-scale keys: the first key in their order wins.
#include "engine/core/type_registry.h"
#include "game/flow/flow_types.h"
#include "game/flow/key_press_paused.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KeyPressPaused, FirstKeyInOrderWins) {
  game::registerFlowTypes(engine::registry());
  using engine::Key;
  struct Case {
    std::vector<Key> pressed;
    float scale;
  };
  const Case cases[] = {
      {{Key::Alpha7}, 0.0f},
      {{Key::Alpha8}, 0.05f},
      {{Key::Alpha9}, 0.3f},
      {{Key::Alpha0}, 1.0f},
      {{Key::Alpha0, Key::Alpha7}, 0.0f},  // pressed together: 7 comes first in the order
      {{Key::Alpha9, Key::Alpha8}, 0.05f},
      {{Key::A}, 0.5f},                    // other keys leave the scale alone
  };
  for (const Case& c : cases) {
    testing_support::TestWorld w;
    w.world.createObject("Keys").addComponent<game::KeyPressPaused>();
    w.world.setTimeScale(0.5f);
    w.step();
    for (Key k : c.pressed) w.world.input().queueKey(k, true);
    w.step();
    EXPECT_FLOAT_EQ(w.world.timeScale(), c.scale);
  }
}

}  // namespace
