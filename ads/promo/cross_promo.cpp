#include "ads/promo/cross_promo.h"

#include "ads/ad_environment.h"
#include "ads/promo/promo_services.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace ads {

double CrossPromo::pickGame = 0.0;

const PromoWidget::Lines& CrossPromo::lines() const {
  static const Lines kLines{"Dorvo Interstitial ERROR: ", "name matched intersitial", false};
  return kLines;
}

void CrossPromo::requestDorvoAds() { restartFeed(); }
void CrossPromo::restartFeed() { startRoutine(feedRoutine()); }

// The panel goes on top by climbing past every canvas whose order reaches its own; since its
// order only grows, it ends above all of them whatever order they are found in.
void CrossPromo::raiseAboveOtherCanvases() {
  engine::ui::Canvas* own = thisCanv.get();
  if (!own) return;
  for (engine::ui::Canvas* c : world().findObjectsOfType<engine::ui::Canvas>()) {
    if (c->sortingOrder >= own->sortingOrder) own->sortingOrder = c->sortingOrder + 1;
  }
}

engine::Routine CrossPromo::feedRoutine() {
  engine::Transform* parent = transform().parent();
  thisCanv = parent ? parent->gameObject().getComponent<engine::ui::Canvas>() : nullptr;
  if (!txtTitle) {
    if (engine::GameObject* go = world().find("_t8t_title")) txtTitle = go->getComponent<engine::ui::Text>();
  }
  if (!imgPromo512) {
    if (engine::GameObject* go = world().find("_promo512")) imgPromo512 = go->getComponent<engine::ui::RawImage>();
  }
  raiseAboveOtherCanvases();
  if (thisCanv) thisCanv->setEnabled(false);
  setShown(false);

  bool parsed = false;
  co_await fetchAndParse(&parsed);
  if (parsed) network = true;
}

// The picture is only fetched here; showDorvoAds looks at the fetch when the panel is asked for.
void CrossPromo::setThumb() {
  www = engine::HttpClient::of(world()).fetchImage(thumbURL);
  if (txtTitle) txtTitle->text = promoText;
}

void CrossPromo::showDorvoAds() {
  if (!network || !www) return;
  // A picture that failed to arrive is as good as none: the panel stays closed.
  if (!www->done() || !www->image()) {
    if (www->done()) {
      engine::Log::info("promo thumbnail " + www->url() + ": " + (www->error().empty() ? std::string("not a whole picture") : www->error()));
    }
    engine::Log::info("no ads available");
    return;
  }
  if (thisCanv) thisCanv->setEnabled(true);
  if (imgPromo512) {
    const engine::Image& pic = *www->image();
    imgPromo512->setTexture(engine::Texture::fromRgba(pic.width, pic.height, pic.rgba, www->url()));
  }
  setShown(true);
}

void CrossPromo::goPromoGame() {
  openPage(world(), link);
  closePromoGame();
}

void CrossPromo::closePromoGame() {
  setShown(false);
  if (thisCanv) thisCanv->setEnabled(false);
  restartFeed();
}

void CrossPromo::registerType(engine::TypeRegistry& registry) {
  registry.add<CrossPromo>("CrossPromo")
      .field<std::string>("crossPromoXMLUrlIOS", &CrossPromo::crossPromoXMLUrlIOS)
      .field<std::string>("crossPromoXMLUrlWeb", &CrossPromo::crossPromoXMLUrlWeb)
      .field<std::string>("crossPromoXMLUrlAndroid", &CrossPromo::crossPromoXMLUrlAndroid)
      .field("txtTitle", &CrossPromo::txtTitle)
      .field("imgPromo512", &CrossPromo::imgPromo512)
      .method("requestDorvoAds", &CrossPromo::requestDorvoAds)
      .method("showDorvoAds", &CrossPromo::showDorvoAds)
      .method("goPromoGame", &CrossPromo::goPromoGame)
      .method("closePromoGame", &CrossPromo::closePromoGame)
      .method("setThumb", &CrossPromo::setThumb);
}

}  // namespace ads
