#pragma once
// The full-screen promotion panel, on a canvas of its own. It prepares the next game hidden
// and shows it only when asked (showDorvoAds), above every other canvas; its close and go
// buttons hide it again and prepare the game after.

#include "ads/promo/promo_widget.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace engine {
class TypeRegistry;
}

namespace ads {

class CrossPromo : public PromoWidget {
 public:
  /// Title text; if unset, the text of the object named "_t8t_title".
  engine::Ref<engine::ui::Text> txtTitle;
  /// Picture; if unset, the raw image of the object named "_promo512".
  engine::Ref<engine::ui::RawImage> imgPromo512;
  /// Rotation counter shared by every CrossPromo; never reset while the process runs.
  static double pickGame;

  /// Starts the feed routine.
  void requestDorvoAds();
  /// Shows the panel when a game and its picture are ready.
  void showDorvoAds();
  /// Opens the picked game's link, then closes the panel.
  void goPromoGame();
  /// Hides the panel and prepares the next game.
  void closePromoGame();
  void setThumb() override;

  /// A feed has been fetched and parsed at least once.
  bool networkReady() const { return network; }
  const engine::FetchHandle& imageFetch() const { return www; }
  engine::ui::Canvas* panelCanvas() const { return thisCanv.get(); }

  static void registerType(engine::TypeRegistry& registry);

 protected:
  double& counter() override { return pickGame; }
  const Lines& lines() const override;
  void restartFeed() override;

 private:
  engine::Routine feedRoutine();
  void raiseAboveOtherCanvases();

  engine::FetchHandle www;
  engine::Ref<engine::ui::Canvas> thisCanv;
  bool wasPaused = false;
  bool network = false;
};

}  // namespace ads
