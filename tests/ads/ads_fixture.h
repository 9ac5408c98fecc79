#pragma once
// A headless world with the simulated ad networks and one TellarSdk built in code.

#include "ads/ad_types.h"
#include "ads/clients/ad_client_hub.h"
#include "ads/tellar_sdk.h"
#include "engine/core/type_registry.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ads_test {

using ads::AdNetwork;
using ads::AdSequence;
using ads::clients::AdClientConfig;
using ads::clients::AdClientHub;

/// Every network fills at once (answered on the next frame) and ads stay up until closed.
inline AdClientConfig allFill(double fillRate = 1.0) {
  AdClientConfig c;
  c.seed = 7;
  c.admob = c.vidra = c.applovin = c.audience = {fillRate, 0.0};
  c.autoCloseSeconds = -1.0;
  return c;
}

inline AdSequence placement(std::vector<AdNetwork> networks, AdNetwork failOver = AdNetwork::ApplovinInterstitial,
                            bool skipFirst = false) {
  AdSequence s;
  s.adSequence = std::move(networks);
  s.failOver = failOver;
  s.skipFirst = skipFirst;
  return s;
}

class AdsTest : public ::testing::Test {
 protected:
  explicit AdsTest(AdClientConfig config = allFill()) : hub(AdClientHub::ensure(w.world, config)) {
    ads::registerAdTypes(engine::registry());
  }

  /// A TellarSdk with these placements, woken (and so initialised) at once.
  ads::TellarSdk& makeSdk(std::vector<AdSequence> placements, std::string name = "TellarSdk") {
    engine::GameObject& go = w.world.createObject(std::move(name));
    go.setActive(false);
    auto* sdk = go.addComponent<ads::TellarSdk>();
    sdk->adSequences = std::move(placements);
    sdk->GPAdmobBannerID = "banner-unit";
    sdk->GPAdmobInterstitialID = "interstitial-unit";
    sdk->GPAdmobRewardedID = "rewarded-unit";
    sdk->GPFacebookID = "fb-placement";
    sdk->GPVidraAdsID = "vidra-game";
    sdk->GPStartAppID = "startapp-app";
    configure(*sdk);
    go.setActive(true);
    return *sdk;
  }
  virtual void configure(ads::TellarSdk&) {}

  /// The lines the placement rotation and fail-over write, in order.
  std::vector<std::string> rotationLines() const {
    std::vector<std::string> out;
    for (const std::string& t : w.log.texts()) {
      const bool number = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
      if (number || t.ends_with("Interstitial") || t == "RewardedVideo" || t.starts_with("Failed: ") ||
          t.starts_with("fail over result ")) {
        out.push_back(t);
      }
    }
    return out;
  }

  testing_support::TestWorld w;
  AdClientHub& hub;
};

}  // namespace ads_test
