/*
 * Turns a remote game list into one promoted game per widget. Starting a thumb widget hides it and
 * awaits the feed; the parse reads the count, steps the class's rotation counter and copies the
 * matching game's texts into the members. setThumb() then fetches the picture, and the widget
 * appears only once that has arrived. Following the link begins the cycle again.
 */
#include "ads/promo/promo_widget.h"

#include "ads/ad_environment.h"
#include "ads/promo/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace ads {

void PromoWidget::start() { restartFeed(); }

// Fills in only the URLs left empty, so one that is already set wins over the endpoint's default.
std::string PromoWidget::feedUrl() {
  const std::string host = contentEndpoint(world(), ContentEndpoint::Feed);
  if (crossPromoXMLUrlIOS.empty()) crossPromoXMLUrlIOS = host + kFeedPathApple;
  if (crossPromoXMLUrlWeb.empty()) crossPromoXMLUrlWeb = host + kFeedPathGoogle;
  if (crossPromoXMLUrlAndroid.empty()) crossPromoXMLUrlAndroid = host + kFeedPathGoogle;
  return urlForPlatform(runningPlatform(world()), crossPromoXMLUrlAndroid, crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
}

engine::Routine PromoWidget::fetchAndParse(bool* parsed) {
  *parsed = false;
  std::optional<FeedDocument> doc;
  co_await fetchFeedDocument(world(), feedUrl(), lines().fetchError, "promotion feed unreadable", &doc);
  // The count has to be read first, because ProcessGames wraps the rotation at countAds.
  if (!doc || !ProcessGamesCount(doc->countNodes())) co_return;
  *parsed = ProcessGames(doc->gameNodes());
}

bool PromoWidget::ProcessGamesCount(const std::vector<FeedNode>& nodes) {
  if (readGameCount(nodes, countAds)) return true;
  engine::Log::info("promotion feed: count is not a number");
  return false;
}

// The counter moves even when the parse then fails on a bad id or an incomplete game. If no id
// equals it, the result is still true and the earlier texts stay.
bool PromoWidget::ProcessGames(const std::vector<FeedNode>& nodes) {
  // One step of the class's rotation per parse: 1, 2, …, count, then 1 again.
  double& pick = counter();
  if (pick < countAds) pick += 1.0;
  else pick = 1.0;

  for (const FeedNode& node : nodes) {
    const auto gameId = toInt16(node.attribute("id").value_or(""));
    if (!gameId) {
      engine::Log::info("promotion feed: game id is not a number");
      return false;
    }
    if (*gameId != pick) continue;
    auto text = node.childText("promoText");
    auto thumb = node.childText("thumbURL");
    auto href = node.childText("Link");
    if (!text || !thumb || !href) {
      engine::Log::info("promotion feed: game without promoText, thumbURL or Link");
      return false;
    }
    promoText = std::move(*text);
    thumbURL = std::move(*thumb);
    link = std::move(*href);
    // A link containing the running game's own bundle id is passed over by fetching again: with a
    // count of 3 and the own game at 2, the next parse picks 3.
    if (containsText(link, bundleId(world()))) {
      engine::Log::info(lines().selfMatch);
      restartFeed();
      return true;
    }
    if (lines().logThumbStart) engine::Log::info("starting thumb setting : " + thumbURL);
    setThumb();
  }
  return true;
}

// Does nothing on an object without a CanvasGroup.
void PromoWidget::setShown(bool shown) {
  if (auto* group = getComponent<engine::ui::CanvasGroup>()) {
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
  }
}

void PromoThumbWidget::restartFeed() { startRoutine(feedRoutine()); }

engine::Routine PromoThumbWidget::feedRoutine() {
  setShown(false);
  bool parsed = false;
  co_await fetchAndParse(&parsed);
}

void PromoThumbWidget::setThumb() { startRoutine(thumbRoutine(thumbURL, promoText)); }

// Both strings are taken by value, so the waiting routine keeps its own copies when a later parse
// overwrites thumbURL and promoText.
engine::Routine PromoThumbWidget::thumbRoutine(std::string url, std::string title) {
  engine::FetchHandle fetch = engine::HttpClient::of(world()).fetchImage(url);
  co_await engine::untilDone(fetch);
  // Only a picture that arrived whole and decoded is shown; anything less keeps the widget hidden.
  if (fetch->progress() != 1.0f || !fetch->image()) {
    engine::Log::info("promo thumbnail " + url + ": " + (fetch->error().empty() ? std::string("not a whole picture") : fetch->error()));
    co_return;
  }
  if (engine::ui::RawImage* img = promoImage.get()) {
    std::optional<engine::Image> pixels = fetch->takeImage();
    img->setTexture(engine::Texture::fromRgba(pixels->width, pixels->height, std::move(pixels->rgba), url));
  }
  if (engine::ui::Text* t = titleText()) t->text = title;
  setShown(true);
}

// The link is opened before the restart, since the next parse replaces it.
void PromoThumbWidget::goPromoGame() {
  openPage(world(), link);
  restartFeed();
}

}  // namespace ads
