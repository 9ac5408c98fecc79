#pragma once
// Simulated AppLovin client: one preloaded interstitial at a time, no zones.

#include "ads/clients/ad_screen.h"
#include "ads/clients/sim_network.h"

#include <memory>
#include <string>

namespace ads::clients {

class AppLovinClient {
 public:
  AppLovinClient(SimNetwork& network, AdScreen& screen) : network_(&network), screen_(&screen) {}
  AppLovinClient(const AppLovinClient&) = delete;
  AppLovinClient& operator=(const AppLovinClient&) = delete;

  void setSdkKey(const std::string& key) { sdkKey_ = key; }
  void initialize();
  bool isInitialized() const { return initialized_; }
  int initializeCount() const { return initializeCount_; }
  const std::string& sdkKey() const { return sdkKey_; }

  /// Starts loading an interstitial unless one is loaded or loading.
  void preloadInterstitial();
  bool hasPreloadedInterstitial() const {
    ++queries_;
    return loaded_;
  }
  /// How often the game asked whether an interstitial was ready.
  int readyQueries() const { return queries_; }
  void showInterstitial();

  SimNetwork& network() { return *network_; }

 private:
  SimNetwork* network_;
  AdScreen* screen_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
  std::string sdkKey_;
  bool initialized_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  int initializeCount_ = 0;
  mutable int queries_ = 0;
};

}  // namespace ads::clients
