// The main menu as scene data, played headless against the loopback feed server: the icon shows
// a promoted game, a tap opens its link (logged, as a headless run does), the next visit shows
// the next game, and the ad switch decides once per launch from its document.
#include "ads/promo/cross_promo.h"
#include "ads/promo/promo_icon.h"
#include "ads/promo/register_feed_types.h"
#include "ads/promo/tellar_server_ads.h"
#include "engine/data/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/register_ui_types.h"
#include "tests/ads/promo/promo_test_support.h"

#include <gtest/gtest.h>

namespace {

using feed_server::FeedServer;

// Plays the main menu from scene text, so that the types, field references and button bindings
// named in the data are tested along with the code behind them. The scene holds the ad switch, an
// icon whose title and picture are wired by path, and the promotion panel, whose children are
// known only by name. The fixture serves it from memory beside a nearly empty second scene, and
// the tests move between the two with visit. What carries over from one visit to the next is the
// static counters and the one surviving switch.
const char* kMainMenu = R"(objects:
  - name: Ads
    components:
      - type: TellarServerAds
  - name: Canvas
    components:
      - type: Canvas
    children:
      - name: PromoIcon
        components:
          - type: CanvasGroup
            fields: {alpha: 0}
          - type: Button
            fields:
              onClick: {target: /Canvas/PromoIcon, type: PromoIcon, method: goPromoGame}
          - type: PromoIcon
            fields:
              gameName: {path: /Canvas/PromoIcon/Name, type: Text}
              promoImage: {path: /Canvas/PromoIcon/Picture, type: RawImage}
        children:
          - name: Picture
            components:
              - type: RawImage
          - name: Name
            components:
              - type: Text
  - name: PromoCanvas
    components:
      - type: Canvas
    children:
      - name: CrossPromo
        components:
          - type: CanvasGroup
            fields: {alpha: 0}
          - type: CrossPromo
        children:
          - name: _t8t_title
            components:
              - type: Text
          - name: _promo512
            components:
              - type: RawImage
          - name: btnGo
            components:
              - type: Button
                fields:
                  onClick: {target: /PromoCanvas/CrossPromo, type: CrossPromo, method: goPromoGame}
          - name: btnClose
            components:
              - type: Button
                fields:
                  onClick: {target: /PromoCanvas/CrossPromo, type: CrossPromo, method: closePromoGame}
)";

class PromoMenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    std::string error;
    // Both hosts point at the loopback server, whose address is known only once it has started.
    // Hence the start comes first, and the settings are handed to the world before any scene runs.
    settings.set("hosts.feed", server.base(), "test", error);
    settings.set("hosts.ads_switch", server.base(), "test", error);
    w.world.provide(settings);
    w.world.provide(app);
    client = &w.world.addSystem<engine::HttpClient>(promo_testing::shortFetchLimits());
    // The scene text refers to components by type name, so the types have to be registered before
    // a scene is built from it.
    engine::registerUiTypes(engine::registry());
    ads::registerFeedTypes(engine::registry());
    auto files = engine::memorySceneFiles({{"build.yaml", "scenes:\n  - MainMenu\n  - LevelSelection\n"},
                                           {"MainMenu.yaml", kMainMenu},
                                           {"LevelSelection.yaml", "objects:\n  - name: Levels\n"}});
    auto failed = engine::installSceneFiles(w.world, files);
    ASSERT_FALSE(failed) << failed->text();
    // The counters are static and would otherwise carry the rotation of one test into the next.
    ads::PromoIcon::pickGame = 0.0;
    ads::CrossPromo::pickGame = 0.0;
    ads::TellarServerAds::pickGame = 0.0;
  }
  void settle() {
    const auto start = std::chrono::steady_clock::now();
    // Four steps in a row without an active request are needed, because an answer handled in one
    // step can start the next request, as a feed leads to its picture. Any activity sets the count
    // back to 0, and ten seconds is the limit for the whole wait.
    for (int quiet = 0; quiet < 4 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10);) {
      w.step();
      quiet = client->active() == 0 ? quiet + 1 : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The step after loadScene lets the new scene come up and start its requests before settle
  // begins to count quiet steps.
  void visit(const std::string& scene) {
    w.world.loadScene(scene);
    w.step();
    settle();
  }
  std::string shownGame() {
    engine::GameObject* icon = w.world.find("/Canvas/PromoIcon");
    // An icon that is absent and one that is not fully opaque both give an empty string, so a
    // title set on a hidden icon does not count as shown.
    if (!icon || icon->getComponent<engine::ui::CanvasGroup>()->alpha != 1.0f) return "";
    return w.world.find("/Canvas/PromoIcon/Name")->getComponent<engine::ui::Text>()->text;
  }

  feed_server::FeedServer server;
  engine::Settings settings;
  engine::AppServices app{promo_testing::Platform::info(engine::RuntimePlatform::Other), nullptr};
  // Declared after the server, the settings and the services, so it is destroyed before them and
  // they last as long as the world that uses them.
  testing_support::TestWorld w;
  engine::HttpClient* client = nullptr;
};

TEST_F(PromoMenuScene, ShowsAGameOpensItsLinkOnATapAndTheNextVisitShowsTheNext) {
  visit("MainMenu");
  EXPECT_EQ(shownGame(), "Harbour Tugs");

  // Goes through the onClick entry in the scene text, not straight to goPromoGame, so a wrong path
  // or method name there would fail here.
  w.world.find("/Canvas/PromoIcon")->getComponent<engine::ui::Button>()->click();
  settle();
  EXPECT_TRUE(w.log.contains("open url: " + feed_server::sampleGames()[0].link));
  EXPECT_EQ(shownGame(), "Rail Yard Rush");  // the tapped icon moves on at once

  visit("LevelSelection");
  visit("MainMenu");
  // The first visit used game 1 and the tap moved on to game 2, so this visit gets game 3 and the
  // one after it wraps round to game 1.
  EXPECT_EQ(shownGame(), "Tower Crane Pro");
  visit("LevelSelection");
  visit("MainMenu");
  EXPECT_EQ(shownGame(), "Harbour Tugs");
}

TEST_F(PromoMenuScene, ThePanelOpensWhenAskedAndItsButtonsWork) {
  visit("MainMenu");
  engine::GameObject* panelObject = w.world.find("/PromoCanvas/CrossPromo");
  auto* canvas = w.world.find("/PromoCanvas")->getComponent<engine::ui::Canvas>();
  // Nothing in the scene text turns this canvas off. The panel does it while it prepares its game.
  EXPECT_FALSE(canvas->enabled());
  // Called by name, as a button or a delayed call would.
  const engine::TypeInfo* type = engine::registry().find("CrossPromo");
  type->findMethod("showDorvoAds")->call(*panelObject->getComponent<ads::CrossPromo>(), {});
  EXPECT_TRUE(canvas->enabled());
  EXPECT_EQ(panelObject->getComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(w.world.find("/PromoCanvas/CrossPromo/_t8t_title")->getComponent<engine::ui::Text>()->text, "Harbour Tugs");

  w.world.find("/PromoCanvas/CrossPromo/btnGo")->getComponent<engine::ui::Button>()->click();
  // Checked before settle, so both the opening of the link and the hiding have to happen within
  // the click.
  EXPECT_TRUE(w.log.contains("open url: " + feed_server::sampleGames()[0].link));
  EXPECT_FALSE(canvas->enabled());
  settle();
  EXPECT_EQ(w.world.find("/PromoCanvas/CrossPromo/_t8t_title")->getComponent<engine::ui::Text>()->text, "Rail Yard Rush");
  // The next game's title is already in place, but preparing it must not bring the panel back.
  EXPECT_FALSE(canvas->enabled());
}

TEST_F(PromoMenuScene, TheAdSwitchDecidesOncePerLaunchFromItsDocument) {
  std::vector<feed_server::Game> games = feed_server::sampleGames();
  // The added entry carries this app's own bundle id and the value "false", which is what turns
  // adsEnabling off. The three sample games before it belong to other apps.
  games.push_back({4, "Rebuild City", "/thumbs/1.png", "https://games.example.org/x", "org.rebuildcity.game", "false"});
  server.setBody(FeedServer::kAdSwitch, feed_server::makeFeed(4, games));
  visit("MainMenu");
  auto* sw = ads::TellarServerAds::Instance(w.world);
  ASSERT_NE(sw, nullptr);
  EXPECT_FALSE(sw->adsEnabling);

  visit("LevelSelection");
  visit("MainMenu");  // its own switch object is a duplicate now and goes
  EXPECT_EQ(w.world.findObjectsOfType<ads::TellarServerAds>().size(), 1u);
  // The same object as on the first visit, so the switch outlives the scene that created it and
  // its decision goes with it.
  EXPECT_EQ(ads::TellarServerAds::Instance(w.world), sw);
  EXPECT_FALSE(sw->adsEnabling);
  // Two visits to the menu made only one request, so the duplicate switch was removed without
  // asking the server again.
  EXPECT_EQ(server.hits(FeedServer::kAdSwitch), 1);
}

}  // namespace
