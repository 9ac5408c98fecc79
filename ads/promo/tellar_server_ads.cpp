/*
 * Decides whether ads are on for this app by looking it up in a remote list. One instance, held in
 * a static and kept across scene loads, does the work: awake claims the role, start launches the
 * fetch, and the parsed nodes go through ProcessGamesCount and then ProcessGames, which sets
 * adsEnabling. A failed fetch or a bad count ends the routine before that flag is touched.
 */
#include "ads/promo/tellar_server_ads.h"

#include "ads/ad_environment.h"
#include "ads/promo/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace ads {

double TellarServerAds::pickGame = 0.0;
engine::Ref<TellarServerAds> TellarServerAds::_instance;

TellarServerAds* TellarServerAds::Instance(engine::World& world) {
  // Covers a call made before the object's awake has run; awake then finds itself already
  // registered and changes nothing. The result is null when the world has no such object.
  if (!_instance) {
    if (TellarServerAds* found = world.findObjectOfType<TellarServerAds>()) {
      _instance = found;
      world.dontDestroyOnLoad(found->gameObject());
    }
  }
  return _instance.get();
}

void TellarServerAds::awake() {
  // Ads count as on until the document says otherwise, whatever value the registered field held
  // before.
  adsEnabling = true;
  if (!_instance) {
    _instance = this;
    world().dontDestroyOnLoad(gameObject());
  } else if (_instance.get() != this) {
    world().destroy(gameObject());
  }
}

void TellarServerAds::start() {
  // Keeps a second copy from fetching and from moving the shared counter.
  if (_instance.get() != this) return;  // a duplicate on its way out
  startRoutine(fetchRoutine());
}

engine::Routine TellarServerAds::fetchRoutine() {
  const std::string fallback = contentEndpoint(world(), ContentEndpoint::AdSwitch) + kAdSwitchPath;
  // All three platforms fall back to the same document, unlike the promotion feeds.
  for (std::string* url : {&crossPromoXMLUrlIOS, &crossPromoXMLUrlWeb, &crossPromoXMLUrlAndroid}) {
    if (url->empty()) *url = fallback;
  }
  const std::string url =
      urlForPlatform(runningPlatform(world()), crossPromoXMLUrlAndroid, crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
  std::optional<FeedDocument> doc;
  co_await fetchFeedDocument(world(), url, "Dorvo icon ERROR: ", "ad switch document unreadable", &doc);
  if (!doc || !ProcessGamesCount(doc->countNodes())) co_return;
  ProcessGames(doc->gameNodes());
}

bool TellarServerAds::ProcessGamesCount(const std::vector<FeedNode>& nodes) {
  if (readGameCount(nodes, countAds)) return true;
  engine::Log::info("ad switch document: count is not a number");
  return false;
}

// Entries are matched by number as well as by bundle. With a count of 3 and ids 1, 2, 3 in order,
// a counter starting at 0 reads 1, 2, 3 and meets each entry in turn; a fourth entry would still
// be compared with 3.
void TellarServerAds::ProcessGames(const std::vector<FeedNode>& nodes) {
  for (const FeedNode& node : nodes) {
    // The counter climbs once per entry up to the game count and stays there.
    if (pickGame < countAds) pickGame += 1.0;
    engine::Log::info("id : " + shortestDecimal(pickGame));
    const auto gameId = toInt16(node.attribute("id").value_or(""));
    if (!gameId) {
      engine::Log::info("ad switch document: game id is not a number");
      return;
    }
    // A skipped entry leaves adsEnabling as it was.
    if (*gameId != pickGame) continue;
    const auto bundle = node.childText("bundleId");
    if (!bundle) {
      engine::Log::info("ad switch document: game without bundleId");
      return;
    }
    promoText = *bundle;
    // A substring test, so one entry can list several apps: "com.a.one,com.a.two" matches either
    // identifier.
    if (containsText(promoText, bundleId(world()))) {
      engine::Log::info("Bundle Identifier matched");
      const auto value = node.childText("adsEnabled");
      if (!value) {
        engine::Log::info("ad switch document: this app's entry has no adsEnabled");
        return;
      }
      adsValue = *value;
      // Only the exact text "false" turns ads off; "False", " false" or an empty element leaves
      // them on, as the text is not trimmed.
      adsEnabling = adsValue != "false";
      return;
    }
    engine::Log::info("finding next game id");
    engine::Log::info("game not found so enablind default ads true");
    // This entry belongs to another app, so the default is restored and the walk goes on to the
    // next one.
    adsEnabling = true;
  }
}

void TellarServerAds::registerType(engine::TypeRegistry& registry) {
  registry.add<TellarServerAds>("TellarServerAds")
      .field("adsEnabling", &TellarServerAds::adsEnabling)
      .field("crossPromoXMLUrlIOS", &TellarServerAds::crossPromoXMLUrlIOS)
      .field("crossPromoXMLUrlWeb", &TellarServerAds::crossPromoXMLUrlWeb)
      .field("crossPromoXMLUrlAndroid", &TellarServerAds::crossPromoXMLUrlAndroid);
}

}  // namespace ads
