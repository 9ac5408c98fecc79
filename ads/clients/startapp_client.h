#pragma once
// Simulated StartApp client: a splash ad, shown at most once per run.

#include "ads/clients/ad_screen.h"

#include <string>

namespace ads::clients {

class StartAppClient {
 public:
  explicit StartAppClient(AdScreen& screen) : screen_(&screen) {}
  StartAppClient(const StartAppClient&) = delete;
  StartAppClient& operator=(const StartAppClient&) = delete;

  /// Fails with an argument error (false, `error` set) when the application id is missing.
  bool initialize(const std::string& appId, bool returnAds, std::string& error);
  bool isInitialized() const { return initialized_; }
  bool returnAds() const { return returnAds_; }
  /// Shows the splash ad the first time it is asked after initialisation; later calls do nothing.
  void showSplash();
  bool splashShown() const { return splashShown_; }

 private:
  AdScreen* screen_;
  std::string appId_;
  bool initialized_ = false;
  bool returnAds_ = false;
  bool splashShown_ = false;
};

}  // namespace ads::clients
