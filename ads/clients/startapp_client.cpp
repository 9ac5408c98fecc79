/*
 * Puts one splash ad on the screen per client, once initialize has accepted a non-empty
 * application id. A showSplash call before that does nothing and does not use up the single
 * showing.
 */
#include "ads/clients/startapp_client.h"

namespace ads::clients {

bool StartAppClient::initialize(const std::string& appId, bool returnAds, std::string& error) {
  if (appId.empty()) {
    error = "argument error: no application id";
    return false;
  }
  appId_ = appId;
  returnAds_ = returnAds;
  initialized_ = true;
  return true;
}

void StartAppClient::showSplash() {
  if (!initialized_ || splashShown_) return;
  splashShown_ = true;
  screen_->present(ShownAd{"StartApp", AdKind::Splash, "StartApp splash", 0.0, nullptr});
}

}  // namespace ads::clients
