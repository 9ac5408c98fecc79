#pragma once
// The game's one entry point to advertising. Screens ask for an ad placement by number
// (ShowSequence), show or hide the banner, show the splash ad, open the more-games and rating
// pages, and forward two analytics calls. Every network a placement may need is loaded when
// the component initialises, and each show asks for the next ad itself, so a placement finds
// an ad ready and no show ever waits for a network.
//
// Placement rotation. A placement (AdSequence) asks its networks in turn, one per request; the
// cursor moves on whether or not the network then shows anything. When the network of the
// turn has nothing, the placement's fail-over network is asked (and asked once more if it has
// nothing either). With skipFirst set, the placement's first request in the run shows nothing,
// so [A, B, C] asks: nothing, A, B, C, A, ... .
//
// One per process: the first TellarSdk to wake becomes the instance and survives scene loads;
// one in a later scene destroys its own object. Instance(world) also finds one that has not
// woken yet. The instance reference is weak, so a destroyed instance (or test world) never
// leaves a dangling pointer behind.

#include "ads/ad_network.h"
#include "ads/admob.h"
#include "ads/analytics.h"
#include "ads/clients/audience_network_client.h"
#include "ads/clients/vidra_client.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
class World;
namespace ui {
class Text;
}
}  // namespace engine

namespace ads {

class TellarSdk final : public engine::Behaviour {
 public:
  TellarSdk();
  TellarSdk(const TellarSdk& other);
  ~TellarSdk() override;

  // --- settings (scene data) ------------------------------------------------------------
  /// The placements; the index is the placement number.
  std::vector<AdSequence> adSequences;
  /// The maker's other games: a full http(s) URL, or a path on the "hosts.more_games" host.
  std::string GPMoreFunURL;
  std::string GPAdmobBannerID;
  std::string GPAdmobInterstitialID;
  std::string GPAdmobRewardedID;
  std::string GPFacebookID;
  std::string GPVidraAdsID;
  /// Read directly by the splash ad on its first use; empty means none.
  std::string GPStartAppID;
  /// Empty in scene files: the key comes from the "ads.applovin_sdk_key" setting.
  std::string GPApplovinSdkKey;

  std::unique_ptr<AdMob> adMob;
  /// Where the reward count is shown (optional).
  engine::Ref<engine::ui::Text> rewardAmount;

  // --- the instance ---------------------------------------------------------------------
  /// The live instance, searching the world's scenes when none is set yet (and initialising
  /// what it finds); nullptr when the world holds none.
  static TellarSdk* Instance(engine::World& world);
  /// The live instance without searching.
  static TellarSdk* Instance();

  void awake() override;
  void onDestroy() override;

  // --- placements -----------------------------------------------------------------------
  void ShowSequence(std::int32_t sequenceId);
  /// True when the network was asked to display an ad.
  bool showAdNetwork(AdNetwork network);
  void ShowFailover(AdNetwork current, AdNetwork failOver);
  bool ShowVidraAd();
  bool ShowRewardedVideo();
  bool ShowAdmobInterstitial();
  bool ShowApplovin();
  bool ShowFBInterstitial();

  // --- initialisation -------------------------------------------------------------------
  void initialize();
  void initAdNetwork(AdNetwork network);
  void initializeAdmobBanner();
  void initializeAdmobInterstitial();
  void initializeAdmobRewardedVideo();
  void initializeVidraAds();
  void initializeApplovin();
  /// A new Audience Network interstitial replaces the current one and starts loading.
  void RequestFbInterstitial();

  // --- banner, splash, rewards ----------------------------------------------------------
  void ShowBanner();
  void HideBanner();
  void ShowSplashAd();
  bool isRewardedAvailable();
  void HandleShowResult(clients::ShowResult result);
  void GiveRewardToUser();

  // --- pages and analytics --------------------------------------------------------------
  void MoreFun();
  void RateUs();
  void LogScreen(std::string title);
  void SetGenderAge(AnalyticsGender gender, std::int32_t age);

  // --- read-outs for the overlay, tools and tests ---------------------------------------
  bool isInitialized() const { return initialized; }
  std::int32_t rewardCount() const { return reward; }
  const std::shared_ptr<clients::AudienceInterstitial>& audienceInterstitial() const { return interstitialAd; }
  bool audienceLoaded() const { return isLoaded; }
  bool audienceClosed() const { return didClose; }
  /// The store page RateUs opens.
  std::string rateUsUrl();
  const std::string& activeStore() const { return store; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void keepAcrossScenes();

  std::string ProductName;
  std::string BundleID;
  bool initialized = false;
  std::string bundleIdentifier;
  std::string moreFunURL;
  std::string admobBannerID, admobInterstitialID, admobRewardedID, facebookID, vidraAdsID, applovinSdkKey;
  bool initAdmobBanner = false;
  bool initAdmobInterstitial = false;
  bool initAdmobRewarded = false;
  std::string store;
  std::shared_ptr<clients::AudienceInterstitial> interstitialAd;
  bool isLoaded = false;
  bool didClose = false;
  std::int32_t reward = 0;
  bool startappTried_ = false;  // the splash client's one initialisation attempt
  double lastPlacementAdAt_ = -1.0;  // screen time a placement last put an ad up; below 0 never
};

}  // namespace ads
