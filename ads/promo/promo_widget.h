#pragma once
// What the three cross-promotion widgets share: the feed URLs, the picked game, and the walk
// over the feed that picks one game per parse by a rotation counter of the widget's class.
// When the picked game is this app itself the widget starts over and takes the next one.
//
// A widget's object carries a canvas group: opacity 0 hides the widget, 1 shows it. A hidden
// widget also lets taps through, so an invisible banner never opens a link.

#include "ads/promo/feed_reader.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/net/http_client.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ads {

class PromoWidget : public engine::Behaviour {
 public:
  /// Feed URL per platform; an empty one (the default) means the feed endpoint setting
  /// followed by "/Int_Feat_Apple.xml" (iOS) or "/Int_Feat_Google.xml" (the others).
  std::string crossPromoXMLUrlIOS;
  std::string crossPromoXMLUrlWeb;
  std::string crossPromoXMLUrlAndroid;

  /// Takes the game count from the `count` nodes; false (the routine ends) on a bad number.
  bool ProcessGamesCount(const std::vector<FeedNode>& nodes);
  /// Advances the class's counter and picks the game of that number. Returns false when the
  /// walk ended at a broken node.
  bool ProcessGames(const std::vector<FeedNode>& nodes);

  void start() override;

  const std::string& pickedPromoText() const { return promoText; }
  const std::string& pickedThumbUrl() const { return thumbURL; }
  const std::string& pickedLink() const { return link; }
  std::int32_t gameCount() const { return countAds; }

 protected:
  /// The log lines that differ between the widget classes.
  struct Lines {
    const char* fetchError;  ///< followed by the error text
    const char* selfMatch;   ///< the picked game is this app
    bool logThumbStart;      ///< "starting thumb setting : " before the image fetch
  };
  virtual double& counter() = 0;
  virtual const Lines& lines() const = 0;
  /// Starts the feed routine (again).
  virtual void restartFeed() = 0;
  /// Starts the image routine of the picked game.
  virtual void setThumb() = 0;

  /// The feed URL of the running platform (empty fields filled in first).
  std::string feedUrl();
  /// Fetches the feed and runs the two parsing steps; false when any of it failed.
  engine::Routine fetchAndParse(bool* parsed);
  /// Opacity of the canvas group, with taps let through while hidden.
  void setShown(bool shown);

  std::int32_t id = 0;
  std::string promoText;
  std::string thumbURL;
  std::string link;
  std::int32_t countAds = 3;
};

/// Banner and icon: hidden while the feed is fetched, shown by themselves once the picked
/// game's picture has arrived whole. They differ in the name of their title field, their
/// rotation counter and their log lines.
class PromoThumbWidget : public PromoWidget {
 public:
  engine::Ref<engine::ui::RawImage> promoImage;

  /// Opens the picked game's link, then shows the next game.
  void goPromoGame();
  void setThumb() override;

 protected:
  void restartFeed() override;
  virtual engine::ui::Text* titleText() const = 0;

 private:
  engine::Routine feedRoutine();
  engine::Routine thumbRoutine(std::string url, std::string title);
};

/// Registers a banner or icon type with its title field, named as scene files write it.
template <class W>
void registerThumbWidget(engine::TypeRegistry& registry, const char* typeName, const char* titleField,
                         engine::Ref<engine::ui::Text> W::*title) {
  registry.add<W>(typeName)
      .field(titleField, title)
      .template field<std::string>("crossPromoXMLUrlIOS", &W::crossPromoXMLUrlIOS)
      .template field<std::string>("crossPromoXMLUrlWeb", &W::crossPromoXMLUrlWeb)
      .template field<std::string>("crossPromoXMLUrlAndroid", &W::crossPromoXMLUrlAndroid)
      .template field<engine::Ref<engine::ui::RawImage>>("promoImage", &W::promoImage)
      .method("goPromoGame", &W::goPromoGame)
      .method("setThumb", &W::setThumb);
}

}  // namespace ads
