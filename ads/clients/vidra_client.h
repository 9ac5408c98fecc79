#pragma once
// Simulated Vidra video-ad client. Once initialised with a game id it loads its placements
// ("video", "rewardedVideo") itself and reloads each one after it has been shown.

#include "ads/clients/ad_screen.h"
#include "ads/clients/sim_network.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ads::clients {

enum class ShowResult { Failed, Skipped, Finished };

class VidraClient {
 public:
  static constexpr const char* kVideo = "video";
  static constexpr const char* kRewardedVideo = "rewardedVideo";

  VidraClient(SimNetwork& network, AdScreen& screen) : network_(&network), screen_(&screen) {}
  VidraClient(const VidraClient&) = delete;
  VidraClient& operator=(const VidraClient&) = delete;

  /// Whether the device can play the network's videos (a setting of the simulation).
  bool isSupported() const { return supported_; }
  void setSupported(bool on) { supported_ = on; }
  bool isInitialized() const { return initialized_; }
  void initialize(const std::string& gameId);
  const std::string& gameId() const { return gameId_; }
  int initializeCount() const { return initializeCount_; }

  bool isReady(const std::string& placement) const;
  void show(const std::string& placement);
  void show(const std::string& placement, std::function<void(ShowResult)> resultCallback);

  SimNetwork& network() { return *network_; }

 private:
  void load(const std::string& placement);
  struct Placement {
    bool ready = false;
    bool loading = false;
  };
  SimNetwork* network_;
  AdScreen* screen_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
  std::map<std::string, Placement, std::less<>> placements_;
  std::string gameId_;
  bool supported_ = true;
  bool initialized_ = false;
  int initializeCount_ = 0;
};

}  // namespace ads::clients
