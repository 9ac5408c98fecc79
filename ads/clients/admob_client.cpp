/*
 * Turns load requests into network loads and loaded ads into entries on the ad screen. A load
 * notes the request and starts on the shared network, whose later answer sets loaded_; show then
 * uses that flag up for interstitials and videos, while a banner keeps it and is published again
 * at every change. Callbacks outlive the calls that made them, so they hold weak references and do
 * nothing once the ad object is gone.
 */
#include "ads/clients/admob_client.h"

namespace ads::clients {

// --- banner --------------------------------------------------------------------------------

BannerView::BannerView(AdMobClient& client, std::string adUnitId, AdSize size, AdPosition position)
    : client_(&client), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::loadAd(const AdRequest&) {
  client_->noteRequest("banner:" + adUnitId_);
  // The view must be owned by a shared_ptr, as createBanner makes it. Otherwise this pointer is
  // empty and the network drops the answer as expired.
  std::weak_ptr<BannerView> self = weak_from_this();
  client_->network().startLoad(self, [self](bool filled, const std::string& message) {
    auto banner = self.lock();
    if (!banner) return;
    if (filled) {
      banner->loaded_ = true;
      // Published before the event, so a handler already finds the banner on the screen. A no-fill
      // leaves loaded_ alone, and a banner filled earlier stays up.
      banner->publish();
      banner->OnAdLoaded.raise();
    } else {
      banner->OnAdFailedToLoad.raise(message);
    }
  });
  // Registers the banner at once, still unloaded on a first load; visibleBanner passes over it
  // until the fill arrives.
  publish();
}

void BannerView::show() {
  visible_ = true;
  publish();
}

void BannerView::hide() {
  visible_ = false;
  publish();
}

void BannerView::tap() {
  if (!loaded_ || !visible_) return;
  OnAdOpening.raise();
  OnAdLeavingApplication.raise();
  OnAdClosed.raise();
}

void BannerView::publish() {
  std::weak_ptr<BannerView> self = weak_from_this();
  // The weak pointer serves as the banner's identity on the screen and keeps the tap handler from
  // holding the view alive.
  client_->screen().setBanner(self, "AdMob", adUnitId_, loaded_, visible_, [self] {
    if (auto banner = self.lock()) banner->tap();
  });
}

// --- interstitial --------------------------------------------------------------------------

InterstitialAd::InterstitialAd(AdMobClient& client, std::string adUnitId)
    : client_(&client), adUnitId_(std::move(adUnitId)) {}

void InterstitialAd::loadAd(const AdRequest&) {
  client_->noteRequest("interstitial:" + adUnitId_);
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  client_->network().startLoad(self, [self](bool filled, const std::string&) {
    // No event tells of the answer; callers poll isLoaded. A no-fill does not clear an
    // interstitial that is already loaded.
    if (auto ad = self.lock(); ad && filled) ad->loaded_ = true;
  });
}

void InterstitialAd::show() {
  if (!loaded_) return;
  loaded_ = false;  // an interstitial is shown once
  client_->screen().present(ShownAd{"AdMob", AdKind::Interstitial, "AdMob interstitial", 0.0, nullptr});
}

// --- rewarded video ------------------------------------------------------------------------

void RewardBasedVideoAd::loadAd(const AdRequest&, const std::string& adUnitId) {
  client_->noteRequest("rewarded:" + adUnitId);
  adUnitId_ = adUnitId;
  if (loaded_ || loading_) return;  // one video at a time; a loaded one stays ready
  loading_ = true;
  std::weak_ptr<char> life = life_;
  // Capturing this is enough here because life_ dies with the object, and the network skips
  // answers whose life has expired.
  client_->network().startLoad(life, [this](bool filled, const std::string& message) {
    // Cleared before the events, so a failure handler can call loadAd again and get a new load.
    loading_ = false;
    if (filled) {
      loaded_ = true;
      OnAdLoaded.raise();
    } else {
      OnAdFailedToLoad.raise(message);
    }
  });
}

void RewardBasedVideoAd::show() {
  if (!loaded_) return;
  // Cleared before the events, so a handler that calls show again does not present the video
  // twice.
  loaded_ = false;
  OnAdOpening.raise();
  OnAdStarted.raise();
  std::weak_ptr<char> life = life_;
  client_->screen().present(ShownAd{"AdMob", AdKind::RewardedVideo, "AdMob rewarded video", 0.0,
                                    [this, life](AdOutcome outcome) {
                                      // The ad can still be on the screen when this object is
                                      // destroyed, so life is tested before this is touched.
                                      if (life.expired()) return;
                                      // Finished raises the reward and then the close; Skipped and
                                      // Failed raise the close alone. ActivityDestroyed raises
                                      // OnAdLeavingApplication and no close.
                                      if (outcome == AdOutcome::Finished) OnAdRewarded.raise(reward_);
                                      if (outcome == AdOutcome::ActivityDestroyed) {
                                        OnAdLeavingApplication.raise();
                                      } else {
                                        OnAdClosed.raise();
                                      }
                                    }});
}

// --- client --------------------------------------------------------------------------------

std::shared_ptr<BannerView> AdMobClient::createBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
  return std::make_shared<BannerView>(*this, adUnitId, size, position);
}

std::shared_ptr<InterstitialAd> AdMobClient::createInterstitial(const std::string& adUnitId) {
  return std::make_shared<InterstitialAd>(*this, adUnitId);
}

}  // namespace ads::clients
