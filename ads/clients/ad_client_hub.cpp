/*
 * Holds the simulated ad networks, the clients built on them and the one screen they share, and
 * drives networks and screen from a single clock every frame.
 */
#include "ads/clients/ad_client_hub.h"

namespace ads::clients {

// Members are initialised in declaration order, whatever this list says, so the networks and the
// screen must be declared before the clients that receive them.
AdClientHub::AdClientHub(const AdClientConfig& config)
    : config_(config),
      admobNet_("AdMob", config.admob, config.seed),
      vidraNet_("Vidra", config.vidra, config.seed),
      applovinNet_("AppLovin", config.applovin, config.seed),
      audienceNet_("AudienceNetwork", config.audience, config.seed),
      admob_(admobNet_, screen_),
      vidra_(vidraNet_, screen_),
      applovin_(applovinNet_, screen_),
      audience_(audienceNet_, screen_),
      startapp_(screen_) {
  vidra_.setSupported(config.vidraSupported);
  screen_.setAutoClose(config.autoCloseSeconds);
}

AdClientHub& AdClientHub::ensure(engine::World& world, const AdClientConfig& config) {
  if (AdClientHub* hub = world.get<AdClientHub>()) return *hub;
  return world.addSystem<AdClientHub>(config);
}

void AdClientHub::advance(double now) {
  admobNet_.advance(now);
  vidraNet_.advance(now);
  applovinNet_.advance(now);
  audienceNet_.advance(now);
  screen_.advance(now);
}

// Unscaled time keeps ads running while game time is slowed or paused.
void AdClientHub::beginFrame(engine::World& world) { advance(world.time().unscaledTime); }

}  // namespace ads::clients
