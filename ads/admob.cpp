/*
 * Requests ads from the AdMob client and routes their events to the handlers below. Each request
 * picks a unit, gets the ad object and starts its load; a later show call works on whatever the
 * last request left. Banner and interstitial are held through shared pointers and replaced by each
 * request, while the rewarded video belongs to the client and is only pointed to. The client is
 * reached through the owner's world, so the owner must outlive this object.
 */
#include "ads/admob.h"

#include "ads/ad_environment.h"
#include "ads/clients/ad_client_hub.h"
#include "ads/tellar_sdk.h"
#include "engine/core/log.h"

namespace ads {

// Removes the subscriptions RequestRewardBasedVideo made under the key this. An event added there
// needs its unsubscribe here, or it would call into a destroyed object. A null pointer means no
// rewarded video was ever requested.
AdMob::~AdMob() {
  // The rewarded-video object outlives us (the network keeps one per app): leave no handler
  // pointing at a wrapper that is gone.
  if (rewardBasedVideo) {
    rewardBasedVideo->OnAdLoaded.unsubscribe(this);
    rewardBasedVideo->OnAdFailedToLoad.unsubscribe(this);
    rewardBasedVideo->OnAdOpening.unsubscribe(this);
    rewardBasedVideo->OnAdStarted.unsubscribe(this);
    rewardBasedVideo->OnAdRewarded.unsubscribe(this);
    rewardBasedVideo->OnAdClosed.unsubscribe(this);
    rewardBasedVideo->OnAdLeavingApplication.unsubscribe(this);
  }
}

// Looked up on each call, so no pointer to the client is stored; the first lookup in a world may
// create the hub.
clients::AdMobClient& AdMob::client() { return adClients(owner_->world()).admob(); }

// In a development build the configured id is not looked at, even if it is empty.
std::string AdMob::unitFor(const std::string& configured, const char* testUnit) {
  return isDevelopmentBuild(owner_->world()) ? std::string(testUnit) : configured;
}

void AdMob::RequestBanner(const std::string& adID, clients::AdSize size, clients::AdPosition position) {
  const std::string unit = unitFor(adID, kTestBannerUnit);
  // Assigning drops this wrapper's hold on the previous banner.
  bannerView = client().createBanner(unit, size, position);
  const clients::AdRequest request;
  // Handlers are attached before loadAd, so that no event is missed even if the load reports at
  // once.
  bannerView->OnAdLoaded.subscribe(this, [this] { HandleOnAdLoaded(); });
  bannerView->OnAdFailedToLoad.subscribe(this, [this](const std::string& m) { HandleOnAdFailedToLoad(m); });
  bannerView->OnAdOpening.subscribe(this, [this] { HandleOnAdOpened(); });
  bannerView->OnAdClosed.subscribe(this, [this] { HandleOnAdClosed(); });
  bannerView->OnAdLeavingApplication.subscribe(this, [this] { HandleOnAdLeavingApplication(); });
  bannerView->loadAd(request);
}

void AdMob::ShowAdmobBanner() {
  // Before the first RequestBanner there is no view, and showing or hiding does nothing.
  if (bannerView) bannerView->show();
}

void AdMob::HideAdmobBanner() {
  if (bannerView) bannerView->hide();
}

void AdMob::RequestInterstitial(const std::string& adUnitId) {
  const std::string unit = unitFor(adUnitId, kTestInterstitialUnit);
  // No handlers are attached to interstitials: a failed load is noticed only when ShowInterstitial
  // finds nothing loaded.
  interstitial = client().createInterstitial(unit);
  interstitial->loadAd(clients::AdRequest{});
}

bool AdMob::ShowInterstitial() {
  // Tests for an object first, then for a finished load; a request still under way gives false,
  // which lets the caller turn to another network.
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    return true;
  }
  return false;
}

void AdMob::RequestRewardBasedVideo(const std::string& adUnitId) {
  const std::string unit = unitFor(adUnitId, kTestRewardedUnit);
  // Not owned: the client hands out a reference to its own object, so it must not be deleted here.
  rewardBasedVideo = &client().rewardBasedVideo();
  // Subscribed on every request; a subscription under the same key replaces the earlier one,
  // so each event is still handled (and each reward granted) once.
  rewardBasedVideo->OnAdLoaded.subscribe(this, [this] { HandleRewardBasedVideoLoaded(); });
  rewardBasedVideo->OnAdFailedToLoad.subscribe(this,
                                               [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); });
  rewardBasedVideo->OnAdOpening.subscribe(this, [this] { HandleRewardBasedVideoOpened(); });
  rewardBasedVideo->OnAdStarted.subscribe(this, [this] { HandleRewardBasedVideoStarted(); });
  rewardBasedVideo->OnAdRewarded.subscribe(this,
                                           [this](const clients::Reward& r) { HandleRewardBasedVideoRewarded(r); });
  rewardBasedVideo->OnAdClosed.subscribe(this, [this] { HandleRewardBasedVideoClosed(); });
  rewardBasedVideo->OnAdLeavingApplication.subscribe(this, [this] { HandleRewardBasedVideoLeftApplication(); });
  rewardBasedVideo->loadAd(clients::AdRequest{}, unit);
}

void AdMob::HandleOnAdLoaded() { engine::Log::info("OnAdLoaded event received."); }
void AdMob::HandleOnAdFailedToLoad(const std::string& message) {
  engine::Log::info("Interstitial Failed to load: " + message);
}
void AdMob::HandleOnAdOpened() { engine::Log::info("HandleAdOpened event received"); }
void AdMob::HandleOnAdClosed() { engine::Log::info("HandleAdClosed event received"); }
void AdMob::HandleOnAdLeavingApplication() { engine::Log::info("HandleAdLeftApplication event received"); }

void AdMob::HandleRewardBasedVideoLoaded() { engine::Log::info("HandleRewardBasedVideoLoaded event received"); }
void AdMob::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}
void AdMob::HandleRewardBasedVideoOpened() { engine::Log::info("HandleRewardBasedVideoOpened event received"); }
void AdMob::HandleRewardBasedVideoStarted() { engine::Log::info("HandleRewardBasedVideoStarted event received"); }
void AdMob::HandleRewardBasedVideoClosed() { engine::Log::info("HandleRewardBasedVideoClosed event received"); }
void AdMob::HandleRewardBasedVideoRewarded(const clients::Reward& reward) {
  // shortestDecimal keeps whole amounts free of decimals: 10.0 is logged as 10.
  engine::Log::info("HandleRewardBasedVideoRewarded event received for " + shortestDecimal(reward.amount) + " " + reward.type);
  // The amount and type from the network go only into the log. GiveRewardToUser takes no
  // arguments, so what the player gets is decided there.
  if (TellarSdk* sdk = TellarSdk::Instance(owner_->world())) sdk->GiveRewardToUser();
}
void AdMob::HandleRewardBasedVideoLeftApplication() {
  engine::Log::info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace ads
