#pragma once
// The game's wrapper around the AdMob client: one banner (top of the screen), one interstitial
// at a time, and the app's shared rewarded video. A development build always asks for the
// network's published test ad units instead of the configured ones.
//
// The handlers only log, except the rewarded one, which grants the reward. Nothing here
// reloads: the show operations of TellarSdk ask for the next ad themselves.

#include "ads/clients/admob_client.h"

#include <memory>
#include <string>

namespace ads {

class TellarSdk;

class AdMob {
 public:
  static constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";

  explicit AdMob(TellarSdk& owner) : owner_(&owner) {}
  ~AdMob();
  AdMob(const AdMob&) = delete;
  AdMob& operator=(const AdMob&) = delete;

  /// None until RequestBanner.
  std::shared_ptr<clients::BannerView> bannerView;
  /// The network's one rewarded-video object; none until RequestRewardBasedVideo.
  clients::RewardBasedVideoAd* rewardBasedVideo = nullptr;

  void RequestBanner(const std::string& adID, clients::AdSize size, clients::AdPosition position);
  void ShowAdmobBanner();
  void HideAdmobBanner();
  void RequestInterstitial(const std::string& adUnitId);
  /// Shows the loaded interstitial; false (nothing shown) when none has loaded.
  bool ShowInterstitial();
  void RequestRewardBasedVideo(const std::string& adUnitId);

  // Banner events.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const std::string& message);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();
  // Rewarded-video events.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded(const clients::Reward& reward);
  void HandleRewardBasedVideoLeftApplication();

 private:
  clients::AdMobClient& client();
  /// The configured unit, or the test unit in a development build.
  std::string unitFor(const std::string& configured, const char* testUnit);

  TellarSdk* owner_;
  std::shared_ptr<clients::InterstitialAd> interstitial;
};

}  // namespace ads
