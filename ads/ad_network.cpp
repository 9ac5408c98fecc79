/*
 * Maps ad network values to the spelling of their enumerators.
 */
#include "ads/ad_network.h"

namespace ads {

std::string adNetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::VidraInterstitial: return "VidraInterstitial";
    case AdNetwork::RewardedVideo: return "RewardedVideo";
    case AdNetwork::AdmobInterstitial: return "AdmobInterstitial";
    case AdNetwork::ApplovinInterstitial: return "ApplovinInterstitial";
    case AdNetwork::FacebookInterstitial: return "FacebookInterstitial";
  }
  // Reached when an integer without an enumerator was cast to AdNetwork: 7 gives "7".
  return std::to_string(static_cast<std::int32_t>(network));
}

}  // namespace ads
