// The ad-switch document read by the remote ad switch, as it reads a fetched one.
#include "ads/promo/feed_reader.h"
#include "ads/promo/tellar_server_ads.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "tests/fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc_fuzz::scratch();
  // One switch for the whole run: it is a process-wide component in the game too. Its own
  // fetch never runs, because no frame is ever played.
  static engine::World world;
  static ads::TellarServerAds* adSwitch = world.createObject("TellarServerAds").addComponent<ads::TellarServerAds>();
  const auto doc = ads::FeedDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (doc && adSwitch->ProcessGamesCount(doc->countNodes())) adSwitch->ProcessGames(doc->gameNodes());
  return 0;
}
