#pragma once
// The fill behaviour of one simulated ad network: how long a load takes and whether it fills.
//
// Answers come from a seeded generator (fill rate, latency) so a run with the same seed and
// the same requests gets the same ads. Tests dictate answers with script(): scripted answers
// are used in order, before the generator is asked again. Nothing here touches the network.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ads::clients {

struct SimNetworkConfig {
  double fillRate = 0.9;  ///< chance that a load fills, 0..1
  double latency = 0.5;   ///< seconds (real time) a load takes to answer
};

/// One dictated answer to a load.
struct LoadAnswer {
  bool fill = true;
  double latency = 0.0;            ///< seconds until the answer; 0 answers on the next frame
  std::string message = "No fill";  ///< the failure message of a no-fill
};

class SimNetwork {
 public:
  SimNetwork(std::string name, SimNetworkConfig config, std::uint64_t seed);

  const std::string& name() const { return name_; }
  const SimNetworkConfig& config() const { return config_; }
  void configure(const SimNetworkConfig& config) { config_ = config; }

  void script(LoadAnswer answer) { scripted_.push_back(std::move(answer)); }
  void script(bool fill) { script(LoadAnswer{fill, 0.0, "No fill"}); }
  void clearScript() { scripted_.clear(); }

  using Done = std::function<void(bool filled, const std::string& message)>;
  /// Starts a load. `done` runs from advance() once the latency has passed, unless `life` has
  /// expired by then (the ad object was replaced or disposed: its answer is dropped).
  void startLoad(std::weak_ptr<const void> life, Done done);
  /// Answers the loads that are due at `now` (seconds of real time), in start order.
  void advance(double now);

  std::size_t pendingLoads() const { return pending_.size(); }
  int loadsStarted() const { return loadsStarted_; }

 private:
  LoadAnswer nextAnswer();
  double uniform();

  struct Pending {
    double started = 0.0;
    double due = 0.0;
    std::weak_ptr<const void> life;
    bool fill = false;
    std::string message;
    Done done;
  };
  std::string name_;
  SimNetworkConfig config_;
  std::uint64_t state_ = 0;
  std::deque<LoadAnswer> scripted_;
  std::vector<Pending> pending_;
  double now_ = 0.0;
  int loadsStarted_ = 0;
};

}  // namespace ads::clients
