#pragma once
// Simulated Facebook Audience Network client: interstitials made for a placement id, each with
// six callbacks, loaded once and shown once, then disposed by their owner.

#include "ads/clients/ad_screen.h"
#include "ads/clients/sim_network.h"

#include <functional>
#include <memory>
#include <string>

namespace ads::clients {

class AudienceNetworkClient;

class AudienceInterstitial : public std::enable_shared_from_this<AudienceInterstitial> {
 public:
  AudienceInterstitial(AudienceNetworkClient& client, std::string placementId);

  std::function<void()> interstitialAdDidLoad;
  std::function<void(const std::string&)> interstitialAdDidFailWithError;
  std::function<void()> interstitialAdWillLogImpression;
  std::function<void()> interstitialAdDidClick;
  std::function<void()> interstitialAdDidClose;
  std::function<void()> interstitialAdActivityDestroyed;

  /// Ties the ad to the scene object that owns it (recorded by name).
  void registerForImpressionTracking(std::string ownerName) { owner_ = std::move(ownerName); }
  void loadAd();
  bool isValid() const { return loaded_ && !disposed_; }
  /// Shows the loaded ad; false when there is none.
  bool show();
  /// Drops the ad: no callback runs any more.
  void dispose();
  bool disposed() const { return disposed_; }
  const std::string& placementId() const { return placementId_; }
  const std::string& owner() const { return owner_; }

 private:
  AudienceNetworkClient* client_;
  std::string placementId_;
  std::string owner_;
  bool loaded_ = false;
  bool disposed_ = false;
};

class AudienceNetworkClient {
 public:
  AudienceNetworkClient(SimNetwork& network, AdScreen& screen) : network_(&network), screen_(&screen) {}
  AudienceNetworkClient(const AudienceNetworkClient&) = delete;
  AudienceNetworkClient& operator=(const AudienceNetworkClient&) = delete;

  std::shared_ptr<AudienceInterstitial> createInterstitial(const std::string& placementId);
  int created() const { return created_; }

  SimNetwork& network() { return *network_; }
  AdScreen& screen() { return *screen_; }

 private:
  SimNetwork* network_;
  AdScreen* screen_;
  int created_ = 0;
};

}  // namespace ads::clients
