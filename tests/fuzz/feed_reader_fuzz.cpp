// The remote game list as a server might send it: parsed, then read the way the widgets read it.
#include "ads/promo/feed_reader.h"
#include "tests/fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc_fuzz::scratch();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto doc = ads::FeedDocument::parse(text, &why);
  if (!doc) return 0;
  std::int32_t count = 0;
  ads::readGameCount(doc->countNodes(), count);
  for (const ads::FeedNode& game : doc->gameNodes()) {
    ads::toInt16(game.attribute("id").value_or(""));
    for (const char* child : {"promoText", "thumbURL", "Link", "bundleId", "adsEnabled"}) {
      if (auto t = game.childText(child)) ads::containsText(*t, "org.rebuildcity.game");
    }
  }
  return 0;
}
