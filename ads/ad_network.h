#pragma once
// The ad networks a placement can rotate through, and one placement (an ad sequence).

#include <cstdint>
#include <string>
#include <vector>

namespace ads {

enum class AdNetwork : std::int32_t {
  VidraInterstitial = 0,
  RewardedVideo = 1,
  AdmobInterstitial = 2,
  ApplovinInterstitial = 3,
  FacebookInterstitial = 4,
};

/// "AdmobInterstitial"; a value outside the five prints as its number.
std::string adNetworkName(AdNetwork network);

/// One placement: the networks asked in turn, one per request, and the network asked when the
/// one whose turn it is has nothing to show. Configured in scene data; the cursor and the
/// first-request flag live in memory only and start afresh with every launch.
struct AdSequence {
  /// Rotation cursor: index in adSequence of the network whose turn is next.
  std::int32_t count = 0;
  std::vector<AdNetwork> adSequence;
  AdNetwork failOver = AdNetwork::ApplovinInterstitial;
  /// The placement's first request in the process shows nothing (no ad straight at launch).
  bool skipFirst = true;
  bool isFirst = true;

  std::int32_t Count() const { return count; }
  void setCount(std::int32_t value) { count = value; }
  /// True only on its first reading: reading clears the flag.
  bool IsFirst() {
    const bool first = isFirst;
    isFirst = false;
    return first;
  }
};

}  // namespace ads
