// The full-screen promotion panel: prepared hidden, shown only when asked and ready, on top of
// every canvas, closed into the next game.
#include "ads/promo/cross_promo.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "tests/ads/promo/promo_test_support.h"

#include <gtest/gtest.h>

namespace {

using feed_server::Fault;
using feed_server::FeedServer;

// Runs the full-screen promotion panel against a local feed server, on a canvas, group, title and
// picture built by hand. SetUp resets the static pickGame, which outlives each test, and leaves
// adding the panel to the test so that faults and feeds can be set first. After settle has let the
// fetches finish, showDorvoAds reveals the prepared game. Closing the panel or following its link
// hides it and prepares the next one.
class CrossPromoTest : public promo_testing::PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    ads::CrossPromo::pickGame = 0.0;
    engine::GameObject& root = w.world.createObject("PromoCanvas");
    canvas = root.addComponent<engine::ui::Canvas>();
    panelObject = &w.world.createObject("CrossPromo", &root.transform());
    group = panelObject->addComponent<engine::ui::CanvasGroup>();
    // Not assigned to the panel: found by their object names.
    title = w.world.createObject("_t8t_title", &panelObject->transform()).addComponent<engine::ui::Text>();
    picture = w.world.createObject("_promo512", &panelObject->transform()).addComponent<engine::ui::RawImage>();
  }
  ads::CrossPromo* addPanel() { return panelObject->addComponent<ads::CrossPromo>(); }
  // Both conditions count, since the panel hides itself by turning the canvas off as well as by
  // setting the alpha to 0.
  bool visible() const { return canvas->enabled() && group->alpha == 1.0f; }

  engine::ui::Canvas* canvas = nullptr;
  engine::GameObject* panelObject = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  engine::ui::Text* title = nullptr;
  engine::ui::RawImage* picture = nullptr;
};

TEST_F(CrossPromoTest, PreparesHiddenAndShowsOnlyWhenAsked) {
  auto* panel = addPanel();
  w.step();
  EXPECT_FALSE(canvas->enabled());
  EXPECT_EQ(group->alpha, 0.0f);
  settle();
  EXPECT_TRUE(panel->networkReady());
  EXPECT_FALSE(visible());
  EXPECT_EQ(title->text, "Harbour Tugs");  // the title is set as the picture is fetched
  // The texture reaches the picture only when the panel is shown, so a prepared but hidden panel
  // has its title and no texture.
  EXPECT_FALSE(picture->texture);
  panel->showDorvoAds();
  EXPECT_TRUE(visible());
  ASSERT_TRUE(picture->texture);
  EXPECT_EQ(picture->texture->width(), 64);
}

TEST_F(CrossPromoTest, AskingBeforeTheFeedDoesNothingAndBeforeThePictureSaysSo) {
  server.setFault(Fault::Slow, FeedServer::kFeedGoogle);
  server.setSlowMs(300);
  auto* panel = addPanel();
  w.step(3);
  panel->showDorvoAds();
  // Before the feed has arrived the request is silently ignored. The message belongs to the later
  // state, in which the feed is known but the picture is not.
  EXPECT_FALSE(w.log.contains("no ads available"));
  EXPECT_FALSE(visible());

  server.setFault(Fault::None, FeedServer::kFeedGoogle);
  // With the feed answering and the picture held back, the panel stays in the state between the
  // two for as long as the test needs.
  server.setFault(Fault::NeverAnswers, "/thumbs/1.png");
  // Waits for the feed alone, because the picture request never gets an answer. The loop gives up
  // after 5000 rounds of at least a millisecond each.
  for (int i = 0; i < 5000 && !panel->networkReady(); ++i) {
    w.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(panel->networkReady());
  panel->showDorvoAds();
  EXPECT_EQ(w.log.count("no ads available"), 1u);
  EXPECT_FALSE(visible());
}

TEST_F(CrossPromoTest, APictureThatFailedKeepsThePanelClosed) {
  server.setFault(Fault::HtmlImage, "/thumbs/1.png");
  auto* panel = addPanel();
  settle();
  panel->showDorvoAds();
  EXPECT_FALSE(visible());
  EXPECT_FALSE(picture->texture);
}

TEST_F(CrossPromoTest, ClosingHidesAtOnceAndPreparesTheNextGameUnseen) {
  auto* panel = addPanel();
  settle();
  panel->showDorvoAds();
  ASSERT_TRUE(visible());
  panel->closePromoGame();
  // Checked before any step, so the hiding has to happen inside closePromoGame itself and not when
  // the next fetch ends.
  EXPECT_FALSE(visible());
  EXPECT_FALSE(canvas->enabled());
  settle();
  EXPECT_FALSE(visible());
  EXPECT_EQ(title->text, "Rail Yard Rush");
  panel->showDorvoAds();
  EXPECT_TRUE(visible());
  EXPECT_EQ(picture->texture->pixels()[0], 0x30);  // game 2's picture
}

TEST_F(CrossPromoTest, GoOpensThePickedGameAndCloses) {
  auto* panel = addPanel();
  settle();
  panel->showDorvoAds();
  panel->goPromoGame();
  EXPECT_FALSE(visible());
  EXPECT_EQ(opened, (std::vector<std::string>{feed_server::sampleGames()[0].link}));
  settle();
  // The counter went from 0 to 1 for the first game, and to 2 when closing the panel prepared the
  // second.
  EXPECT_EQ(ads::CrossPromo::pickGame, 2.0);
}

TEST_F(CrossPromoTest, ThisAppIsSkipped) {
  auto games = feed_server::sampleGames();
  // The id at the end of this link is the running app's own, which is how the panel recognises
  // itself in the feed. The first game is passed over and the second is prepared in its place.
  games[0].link = "https://games.example.org/store/apps/details?id=org.rebuildcity.game";
  server.setBody(FeedServer::kFeedGoogle, feed_server::makeFeed(3, games));
  addPanel();
  settle();
  EXPECT_EQ(w.log.count("name matched intersitial"), 1u);
  EXPECT_EQ(title->text, "Rail Yard Rush");
}

TEST_F(CrossPromoTest, ThePanelGoesAboveEveryOtherCanvas) {
  // The highest order is created first and a lower one after it, so a panel that looked only at
  // the last canvas would end up too low.
  w.world.createObject("Hud").addComponent<engine::ui::Canvas>()->sortingOrder = 5;
  w.world.createObject("Menu").addComponent<engine::ui::Canvas>()->sortingOrder = 2;
  addPanel();
  w.step();
  EXPECT_GT(canvas->sortingOrder, 5);
}

TEST_F(CrossPromoTest, AFailedFetchLaterKeepsTheNetworkFlag) {
  auto* panel = addPanel();
  settle();
  ASSERT_TRUE(panel->networkReady());
  // Set after the first fetch has succeeded. Closing the panel starts the next fetch, which gets
  // the 404, and networkReady must keep its earlier value.
  server.setFault(Fault::NotFound, FeedServer::kFeedGoogle);
  panel->closePromoGame();
  settle();
  EXPECT_TRUE(w.log.contains("Dorvo Interstitial ERROR: HTTP error 404"));
  EXPECT_TRUE(panel->networkReady());
}

}  // namespace
