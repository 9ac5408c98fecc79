#pragma once
// Simulated AdMob client: banner views, interstitials and the one rewarded-video object of the
// app. Loads answer after the network's latency with a fill or a no-fill; is-loaded tests and
// show calls answer at once. Shown ads go to the ad screen.

#include "ads/clients/ad_event.h"
#include "ads/clients/ad_screen.h"
#include "ads/clients/sim_network.h"

#include <memory>
#include <string>

namespace ads::clients {

/// An ad request; the game builds them with no options.
struct AdRequest {};

enum class AdSize { Banner, SmartBanner };
enum class AdPosition { Top, Bottom };

/// The reward of a finished rewarded video.
struct Reward {
  double amount = 1.0;
  std::string type = "coins";
};

class AdMobClient;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(AdMobClient& client, std::string adUnitId, AdSize size, AdPosition position);

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  void loadAd(const AdRequest& request);
  void show();
  void hide();
  /// The player taps the banner: it opens, the app is left for the advertiser, then it closes.
  void tap();
  bool visible() const { return visible_; }
  bool loaded() const { return loaded_; }
  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  void publish();
  AdMobClient* client_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool visible_ = true;  // a banner shows itself once loaded unless hidden
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  InterstitialAd(AdMobClient& client, std::string adUnitId);
  void loadAd(const AdRequest& request);
  bool isLoaded() const { return loaded_; }
  /// Shows the loaded interstitial; does nothing when none is loaded.
  void show();
  const std::string& adUnitId() const { return adUnitId_; }

 private:
  AdMobClient* client_;
  std::string adUnitId_;
  bool loaded_ = false;
};

class RewardBasedVideoAd {
 public:
  explicit RewardBasedVideoAd(AdMobClient& client) : client_(&client) {}

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  AdEvent<const Reward&> OnAdRewarded;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  void loadAd(const AdRequest& request, const std::string& adUnitId);
  bool isLoaded() const { return loaded_; }
  void show();
  const std::string& adUnitId() const { return adUnitId_; }
  /// What a finished video grants.
  void setReward(Reward reward) { reward_ = std::move(reward); }

 private:
  AdMobClient* client_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
  std::string adUnitId_;
  bool loaded_ = false;
  bool loading_ = false;
  Reward reward_;
};

class AdMobClient {
 public:
  AdMobClient(SimNetwork& network, AdScreen& screen) : network_(&network), screen_(&screen), rewarded_(*this) {}
  AdMobClient(const AdMobClient&) = delete;
  AdMobClient& operator=(const AdMobClient&) = delete;

  std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId);
  /// The app's one rewarded-video object.
  RewardBasedVideoAd& rewardBasedVideo() { return rewarded_; }

  SimNetwork& network() { return *network_; }
  AdScreen& screen() { return *screen_; }
  /// Ad units asked for, in request order ("banner:<id>", "interstitial:<id>", "rewarded:<id>").
  const std::vector<std::string>& requests() const { return requests_; }
  void noteRequest(std::string what) { requests_.push_back(std::move(what)); }

 private:
  SimNetwork* network_;
  AdScreen* screen_;
  RewardBasedVideoAd rewarded_;
  std::vector<std::string> requests_;
};

}  // namespace ads::clients
