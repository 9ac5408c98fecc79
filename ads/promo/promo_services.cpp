/*
 * Turns the world's services and settings into a platform choice and a host, and downloads and
 * parses game lists for the widgets and the ad switch. Failures are logged here, so callers only
 * test whether the document is there.
 */
#include "ads/promo/promo_services.h"

#include "ads/ad_environment.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/app_services.h"


namespace ads {

RunningPlatform runningPlatform(engine::World& world) {
  const engine::AppServices* app = world.get<engine::AppServices>();
  if (!app) return RunningPlatform::Other;
  switch (app->platform()) {
    case engine::RuntimePlatform::Android: return RunningPlatform::Android;
    case engine::RuntimePlatform::IOS: return RunningPlatform::IOS;
    case engine::RuntimePlatform::Other: break;
  }
  return RunningPlatform::Other;
}

std::string contentEndpoint(engine::World& world, ContentEndpoint which) {
  const char* key = which == ContentEndpoint::Feed ? "hosts.feed" : "hosts.ads_switch";
  // All trailing slashes go, because the feed paths start with one: "host//" plus "/Ads_iOS.xml"
  // gives "host/Ads_iOS.xml".
  std::string host = settingText(world, key, "");
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

// The strings are taken by value so that they live in the coroutine across the wait; the world and
// `out` are not copied and must outlast it.
engine::Routine fetchFeedDocument(engine::World& world, std::string url, std::string fetchError, std::string unreadable,
                                  std::optional<FeedDocument>* out) {
  // Cleared first, so a failed fetch can't leave an earlier document behind.
  out->reset();
  engine::FetchHandle fetch = engine::HttpClient::of(world).fetchText(url);
  co_await engine::untilDone(fetch);
  if (!fetch->succeeded()) {
    engine::Log::info(fetchError + fetch->error());
    co_return;
  }
  std::string whyNot;
  *out = FeedDocument::parse(fetch->text(), &whyNot);
  if (!*out) {
    engine::Log::info(unreadable + ": " + whyNot);
  } else if ((*out)->rootName() != "games") {
    // It reads as a document with nothing in it; say why, once.
    engine::Log::info(unreadable + ": the root element is <" + (*out)->rootName() + ">, not <games>");
  }
}

}  // namespace ads
