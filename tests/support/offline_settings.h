#pragma once
// Settings for an in-process world whose scenes fetch (the ad layer's switch, the menus' promo
// card): their content endpoints are a loopback port nothing listens on, so no test looks up an
// outside host. A world with settings writes its analytics to a file; here that is /dev/null,
// never the player's state folder. Provide them before the scenes load and keep them alive:
//   engine::Settings settings;
//   testing_support::goOffline(settings);
//   world.provide(settings);
// Needs RC_UNREACHABLE_HOST (rc_test_support) and the engine's platform module.

#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

inline void goOffline(engine::Settings& settings) {
  for (const std::string& assignment : {std::string("hosts.ads_switch=") + RC_UNREACHABLE_HOST,
                                       std::string("hosts.feed=") + RC_UNREACHABLE_HOST,
                                       std::string("analytics.file=/dev/null")}) {
    std::string why;
    if (!settings.applyOverride(assignment, why)) ADD_FAILURE() << assignment << ": " << why;
  }
}

}  // namespace testing_support
