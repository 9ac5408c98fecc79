#pragma once
// The simulated ad networks of a run, one client each, and the screen they show ads on.
//
// The hub is an engine system: at the start of every frame it answers the loads that are due
// (real time, so ads keep loading while the game is paused) and closes a headless run's
// full-screen ad after its time on screen. Tests reach the clients to dictate answers:
//
//   auto& hub = ads::clients::AdClientHub::ensure(world);
//   hub.admob().network().script(false);        // the next AdMob load is a no-fill
//   hub.screen().close(AdOutcome::Skipped);     // the player closes the video early

#include "ads/clients/ad_screen.h"
#include "ads/clients/admob_client.h"
#include "ads/clients/applovin_client.h"
#include "ads/clients/audience_network_client.h"
#include "ads/clients/sim_network.h"
#include "ads/clients/startapp_client.h"
#include "ads/clients/vidra_client.h"
#include "engine/core/world.h"

#include <cstdint>

namespace ads::clients {

struct AdClientConfig {
  std::uint64_t seed = 1;
  SimNetworkConfig admob{0.9, 0.8};
  SimNetworkConfig vidra{0.8, 1.2};
  SimNetworkConfig applovin{0.7, 0.6};
  SimNetworkConfig audience{0.6, 1.0};
  bool vidraSupported = true;
  /// Seconds a full-screen ad stays up before it closes by itself; below 0 it waits for a close.
  double autoCloseSeconds = 3.0;
};

class AdClientHub final : public engine::System {
 public:
  explicit AdClientHub(const AdClientConfig& config = {});

  /// The world's hub, added with `config` (default values when none is given) if it has none.
  static AdClientHub& ensure(engine::World& world, const AdClientConfig& config = {});

  AdMobClient& admob() { return admob_; }
  VidraClient& vidra() { return vidra_; }
  AppLovinClient& applovin() { return applovin_; }
  AudienceNetworkClient& audience() { return audience_; }
  StartAppClient& startapp() { return startapp_; }
  AdScreen& screen() { return screen_; }
  const AdClientConfig& config() const { return config_; }

  /// Answers due loads and runs the screen at this real time.
  void advance(double now);
  void beginFrame(engine::World& world) override;

 private:
  AdClientConfig config_;
  AdScreen screen_;
  SimNetwork admobNet_, vidraNet_, applovinNet_, audienceNet_;
  AdMobClient admob_;
  VidraClient vidra_;
  AppLovinClient applovin_;
  AudienceNetworkClient audience_;
  StartAppClient startapp_;
};

}  // namespace ads::clients
