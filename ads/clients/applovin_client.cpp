/*
 * Keeps one interstitial loaded ahead of its use. initialize starts the first load, but nothing
 * reloads by itself: after a show or a no-fill the caller has to call preloadInterstitial again.
 */
#include "ads/clients/applovin_client.h"

namespace ads::clients {

void AppLovinClient::initialize() {
  ++initializeCount_;
  initialized_ = true;
  preloadInterstitial();  // an interstitial is ready by the first request
}

void AppLovinClient::preloadInterstitial() {
  if (!initialized_ || loaded_ || loading_) return;
  loading_ = true;
  std::weak_ptr<char> life = life_;
  network_->startLoad(life, [this](bool filled, const std::string&) {
    // Clearing the flag on a no-fill too is what lets the next preload through.
    loading_ = false;
    loaded_ = filled;
  });
}

void AppLovinClient::showInterstitial() {
  if (!loaded_) return;
  loaded_ = false;
  screen_->present(ShownAd{"AppLovin", AdKind::Interstitial, "AppLovin interstitial", 0.0, nullptr});
}

}  // namespace ads::clients
