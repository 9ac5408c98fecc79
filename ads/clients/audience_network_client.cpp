/*
 * Takes an interstitial from creation through one load and one show to its disposal, reporting
 * through callbacks the owner assigns. The network holds the ad weakly while it loads, so a
 * dropped ad gets no answer; the screen holds it strongly while it is shown. Disposal is final,
 * and loadAd, show and the pending answers check for it.
 */
#include "ads/clients/audience_network_client.h"

namespace ads::clients {

AudienceInterstitial::AudienceInterstitial(AudienceNetworkClient& client, std::string placementId)
    : client_(&client), placementId_(std::move(placementId)) {}

void AudienceInterstitial::loadAd() {
  if (disposed_) return;
  std::weak_ptr<AudienceInterstitial> self = weak_from_this();
  client_->network().startLoad(self, [self](bool filled, const std::string& message) {
    auto ad = self.lock();
    // The ad may have been disposed while its load was pending and still be referenced elsewhere,
    // so a live pointer alone is not enough.
    if (!ad || ad->disposed_) return;
    if (filled) {
      ad->loaded_ = true;
      if (ad->interstitialAdDidLoad) ad->interstitialAdDidLoad();
    } else if (ad->interstitialAdDidFailWithError) {
      ad->interstitialAdDidFailWithError(message);
    }
  });
}

bool AudienceInterstitial::show() {
  // Nothing is presented and no callback runs in this case; the false result is the caller's sole
  // signal.
  if (!isValid()) return false;
  loaded_ = false;
  // The screen keeps the ad alive while it is up, so its close still arrives after its owner
  // has moved on to the next one.
  std::shared_ptr<AudienceInterstitial> self = shared_from_this();
  client_->screen().present(ShownAd{"AudienceNetwork", AdKind::Interstitial, "Audience Network interstitial", 0.0,
                                    [self](AdOutcome outcome) {
                                      const auto& ad = self;
                                      if (ad->disposed_) return;
                                      // Copies: the close callback may dispose the ad.
                                      auto destroyed = ad->interstitialAdActivityDestroyed;
                                      // Finished, Skipped and Failed run the close callback and
                                      // then the destroyed one. ActivityDestroyed runs just the
                                      // destroyed one, so an owner that waits for the close alone
                                      // would miss it.
                                      if (outcome != AdOutcome::ActivityDestroyed && ad->interstitialAdDidClose) {
                                        auto closed = ad->interstitialAdDidClose;
                                        closed();
                                      }
                                      if (destroyed) destroyed();
                                    },
                                    [self] {
                                      if (!self->disposed_ && self->interstitialAdDidClick) self->interstitialAdDidClick();
                                    }});
  // Runs inside show, as soon as the ad is handed over, even if it has to wait behind another ad.
  if (interstitialAdWillLogImpression) interstitialAdWillLogImpression();
  return true;
}

void AudienceInterstitial::dispose() {
  disposed_ = true;
  loaded_ = false;
  // Emptying the callbacks also releases what they captured, which breaks the cycle when a
  // callback holds a shared_ptr to this ad.
  interstitialAdDidLoad = nullptr;
  interstitialAdDidFailWithError = nullptr;
  interstitialAdWillLogImpression = nullptr;
  interstitialAdDidClick = nullptr;
  interstitialAdDidClose = nullptr;
  interstitialAdActivityDestroyed = nullptr;
}

std::shared_ptr<AudienceInterstitial> AudienceNetworkClient::createInterstitial(const std::string& placementId) {
  ++created_;
  return std::make_shared<AudienceInterstitial>(*this, placementId);
}

}  // namespace ads::clients
