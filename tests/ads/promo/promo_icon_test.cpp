// Banner and icon widgets against a loopback feed server: the rotation across screens, the
// self-match, counters per class, links, and hostile feeds and pictures.
#include "ads/promo/cross_promo.h"
#include "ads/promo/promo_banner.h"
#include "ads/promo/promo_icon.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "tests/ads/promo/promo_test_support.h"

#include <gtest/gtest.h>

namespace {

using feed_server::Fault;
using feed_server::FeedServer;
using feed_server::Game;

// Plays the banner and icon widgets through whole screen visits against a local feed server whose
// feed, pictures and faults each test chooses. WidgetScreen builds a screen with its widget wired
// up, settle lets the fetches finish, and the test then reads the title, the texture and the
// alpha. The rotation rests on a static pickGame in each widget class. It outlives screens, which
// makes the next visit show the next game, and it outlives tests too, so SetUp resets it.
const std::string kApp = "org.rebuildcity.game";

// One screen with a widget of type W: a canvas, the widget with its canvas group, a title and
// a picture.
template <class W>
struct WidgetScreen {
  WidgetScreen(engine::World& world, const std::string& name) {
    root = &world.createObject(name);
    root->addComponent<engine::ui::Canvas>();
    engine::GameObject& obj = world.createObject("Widget", &root->transform());
    group = obj.addComponent<engine::ui::CanvasGroup>();
    title = world.createObject("Title", &obj.transform()).addComponent<engine::ui::Text>();
    picture = world.createObject("Picture", &obj.transform()).addComponent<engine::ui::RawImage>();
    // The widget's fields are filled in only after it has been added, so the world must not be
    // stepped before the constructor is done.
    widget = obj.addComponent<W>();
    // The two widget classes name their title field differently. The choice is made at compile
    // time because the branch for the other class would not compile, and a type other than
    // PromoIcon needs a bannerText field.
    if constexpr (std::is_same_v<W, ads::PromoIcon>) widget->gameName = title;
    else widget->bannerText = title;
    widget->promoImage = picture;
  }
  bool shown() const { return group->alpha == 1.0f; }
  // These pointers do not own anything. When a WidgetScreen goes out of scope its objects stay in
  // the world, so a test that wants the screen closed destroys the root and steps.
  engine::GameObject* root = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  engine::ui::Text* title = nullptr;
  engine::ui::RawImage* picture = nullptr;
  W* widget = nullptr;
};

class PromoWidgetTest : public promo_testing::PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    ads::PromoIcon::pickGame = 0.0;
    ads::PromoBanner::pickGame = 0.0;
    ads::CrossPromo::pickGame = 0.0;
  }
  void setFeed(int count, const std::vector<Game>& games) {
    server.setBody(FeedServer::kFeedGoogle, feed_server::makeFeed(count, games));
  }
  /// Opens a screen with an icon, lets it settle, returns what it shows ("" when hidden), and
  /// closes the screen again.
  std::string visitIconScreen() {
    WidgetScreen<ads::PromoIcon> screen(w.world, "Screen");
    settle();
    std::string shown = screen.shown() ? screen.title->text : "";
    if (screen.shown()) {
      EXPECT_TRUE(screen.picture->texture) << "title without picture";
    }
    // Taking the whole screen down makes the next visit start with a new widget, so only the
    // static counter carries over between visits.
    w.world.destroy(*screen.root);
    w.step();
    return shown;
  }
};

TEST_F(PromoWidgetTest, EachScreenShowsTheNextGameOfTheClass) {
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) shown.push_back(visitIconScreen());
  // The feed holds three games, so the fourth visit wraps round to the first.
  EXPECT_EQ(shown, (std::vector<std::string>{"Harbour Tugs", "Rail Yard Rush", "Tower Crane Pro", "Harbour Tugs"}));
  EXPECT_EQ(linesStartingWith("starting thumb setting : ").front(), "starting thumb setting : " + server.url("/thumbs/1.png"));
}

TEST_F(PromoWidgetTest, TheShownPictureIsTheGamesThumbnail) {
  WidgetScreen<ads::PromoBanner> screen(w.world, "Screen");
  w.step();
  // One step has started the widget but the game is not ready, and until it is the widget must
  // stay hidden.
  EXPECT_FALSE(screen.shown());
  settle();
  ASSERT_TRUE(screen.shown());
  EXPECT_EQ(screen.title->text, "Harbour Tugs");
  ASSERT_TRUE(screen.picture->texture);
  EXPECT_EQ(screen.picture->texture->width(), 64);
  EXPECT_EQ(screen.picture->texture->pixels()[0], 0xE0);
}

TEST_F(PromoWidgetTest, ThisAppInTheFeedIsSkippedForTheNextGame) {
  auto games = feed_server::sampleGames();
  games[1].link = "https://games.example.org/store/apps/details?id=" + kApp;
  setFeed(3, games);
  EXPECT_EQ(visitIconScreen(), "Harbour Tugs");
  EXPECT_EQ(visitIconScreen(), "Tower Crane Pro");
  EXPECT_EQ(w.log.count("ICON name matched"), 1u);
  // The first visit fetches once. The second finds this app as game 2 and fetches again to reach
  // game 3, which makes three in all.
  EXPECT_EQ(server.hits(FeedServer::kFeedGoogle), 3);
}

TEST_F(PromoWidgetTest, AFeedOfOnlyThisAppIsFetchedAgainAndNeverShown) {
  auto games = feed_server::sampleGames();
  games.resize(1);
  games[0].link = "https://games.example.org/store/apps/details?id=" + kApp;
  setFeed(1, games);
  WidgetScreen<ads::PromoBanner> screen(w.world, "Screen");
  // Each match with this app starts another fetch, so the widget never comes to rest and the test
  // counts requests instead of settling. The loop is bounded, so a widget that stopped asking
  // would fail the check below and not hang.
  for (int i = 0; i < 5000 && server.hits(FeedServer::kFeedGoogle) < 4; ++i) {
    w.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(server.hits(FeedServer::kFeedGoogle), 4);
  // One fewer than the requests, since the fourth may have reached the server without its answer
  // having been read yet.
  EXPECT_GE(w.log.count("dorvo icon name matched"), 3u);
  EXPECT_FALSE(screen.shown());
  EXPECT_EQ(screen.title->text, "");
  w.world.destroy(*screen.root);  // the loop ends with the screen
  w.step();
}

TEST_F(PromoWidgetTest, EachClassKeepsItsOwnCounter) {
  WidgetScreen<ads::PromoIcon> icon(w.world, "IconScreen");
  WidgetScreen<ads::PromoBanner> banner(w.world, "BannerScreen");
  settle();
  EXPECT_EQ(icon.title->text, "Harbour Tugs");
  EXPECT_EQ(banner.title->text, "Harbour Tugs");
  // Both widgets picked their first game, so each counter went from 0 to 1 without moving the
  // other. No panel was created, so the third counter stays at 0.
  EXPECT_EQ(ads::PromoIcon::pickGame, 1.0);
  EXPECT_EQ(ads::PromoBanner::pickGame, 1.0);
  EXPECT_EQ(ads::CrossPromo::pickGame, 0.0);
}

TEST_F(PromoWidgetTest, TwoGamesWithOneIdBothFetchAndTheSecondWins) {
  auto games = feed_server::sampleGames();
  // Games 1 and 2 now both carry id 1, so a pick of 1 matches both. Each starts a picture fetch,
  // and the later one in the feed overwrites the text and link of the earlier.
  games[1].id = 1;
  setFeed(3, games);
  WidgetScreen<ads::PromoIcon> screen(w.world, "Screen");
  settle();
  EXPECT_EQ(linesStartingWith("starting thumb setting : ").size(), 2u);
  EXPECT_EQ(screen.widget->pickedPromoText(), "Rail Yard Rush");
  EXPECT_EQ(screen.widget->pickedLink(), games[1].link);
  EXPECT_TRUE(screen.shown());
}

TEST_F(PromoWidgetTest, TappingOpensTheLinkAndMovesOnToTheNextGame) {
  WidgetScreen<ads::PromoIcon> screen(w.world, "Screen");
  settle();
  ASSERT_EQ(screen.title->text, "Harbour Tugs");
  screen.widget->goPromoGame();
  EXPECT_FALSE(screen.shown());  // hidden at once while the next game is fetched
  settle();
  EXPECT_EQ(opened, (std::vector<std::string>{feed_server::sampleGames()[0].link}));
  EXPECT_TRUE(screen.shown());
  EXPECT_EQ(screen.title->text, "Rail Yard Rush");
}

TEST_F(PromoWidgetTest, LinksThatAreNotWebPagesAreNeverOpened) {
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-https://games.example.org/x", "ftp://a/b"}) {
    // The tap in the previous round moved the counter on. Without this reset the next round would
    // pick a game with a good link.
    ads::PromoIcon::pickGame = 0.0;
    auto games = feed_server::sampleGames();
    games[0].link = bad;
    setFeed(3, games);
    WidgetScreen<ads::PromoIcon> screen(w.world, "Screen");
    settle();
    // A bad link does not keep the game from being shown. It is refused only when the tap tries to
    // open it.
    EXPECT_TRUE(screen.shown()) << bad;
    screen.widget->goPromoGame();
    settle();
    w.world.destroy(*screen.root);
    w.step();
  }
  EXPECT_TRUE(opened.empty());
  std::size_t refused = 0;
  for (const auto& line : w.log.lines()) {
    if (line.level == engine::LogLevel::Error && line.text.rfind("open url refused", 0) == 0) ++refused;
  }
  // One refusal for each of the four links in the list, logged as an error.
  EXPECT_EQ(refused, 4u);
}

TEST_F(PromoWidgetTest, AHiddenWidgetLetsTapsThrough) {
  server.setFault(Fault::NotFound, "/thumbs/1.png");
  WidgetScreen<ads::PromoBanner> screen(w.world, "Screen");
  settle();
  EXPECT_FALSE(screen.shown());
  // Being transparent is not enough: a group that still blocked raycasts would swallow taps meant
  // for whatever lies beneath it.
  EXPECT_FALSE(screen.group->blocksRaycasts);
  EXPECT_FALSE(screen.group->interactable);
}

// One row of the table below. The name also becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct HostileFeed {
  const char* name;
  Fault fault;
  const char* path;      ///< where the fault is served
  const char* logged;    ///< a line that must appear ("" for none)
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileFeed. Without it a failing row would be printed as raw bytes.
void PrintTo(const HostileFeed& h, std::ostream* os) { *os << h.name; }

// PromoWidgetTest is already a test fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class HostilePromoAnswers : public PromoWidgetTest, public ::testing::WithParamInterface<HostileFeed> {};

TEST_P(HostilePromoAnswers, KeepTheWidgetHidden) {
  const HostileFeed& h = GetParam();
  server.setFault(h.fault, h.path);
  server.setDeepNesting(20000);
  WidgetScreen<ads::PromoIcon> screen(w.world, "Screen");
  settle();
  EXPECT_FALSE(screen.shown());
  EXPECT_EQ(screen.title->text, "");
  // A row without an expected line counts as found from the start; otherwise some log line has to
  // contain the text.
  bool found = *h.logged == '\0';
  for (const auto& line : w.log.texts()) found = found || line.find(h.logged) != std::string::npos;
  EXPECT_TRUE(found) << h.logged;
}

// The picture rows put their fault on game 1, which is the first game picked after the reset.
// Where the expected line is only "starting thumb setting", it shows that the feed was accepted
// and that the widget stayed hidden because of the picture.
INSTANTIATE_TEST_SUITE_P(
    Table, HostilePromoAnswers,
    ::testing::Values(
        HostileFeed{"feed_404", Fault::NotFound, FeedServer::kFeedGoogle, "ICON ERROR: HTTP error 404"},
        HostileFeed{"feed_empty", Fault::EmptyBody, FeedServer::kFeedGoogle, "promotion feed unreadable"},
        HostileFeed{"feed_truncated", Fault::Truncated, FeedServer::kFeedGoogle, "ICON ERROR: "},
        HostileFeed{"feed_not_xml", Fault::NotXml, FeedServer::kFeedGoogle, "promotion feed unreadable"},
        HostileFeed{"feed_wrong_root", Fault::WrongRoot, FeedServer::kFeedGoogle, "the root element is <feed>, not <games>"},
        HostileFeed{"feed_two_roots", Fault::TwoRoots, FeedServer::kFeedGoogle, "promotion feed unreadable"},
        HostileFeed{"feed_deep", Fault::DeepNesting, FeedServer::kFeedGoogle, "nested too deep"},
        HostileFeed{"feed_bad_ids", Fault::BadIds, FeedServer::kFeedGoogle, "game id is not a number"},
        HostileFeed{"feed_huge", Fault::Huge, FeedServer::kFeedGoogle, "ICON ERROR: response too large"},
        HostileFeed{"feed_gzip_bomb", Fault::GzipBomb, FeedServer::kFeedGoogle, "ICON ERROR: response too large"},
        HostileFeed{"feed_trickle", Fault::Trickle, FeedServer::kFeedGoogle, "ICON ERROR: "},
        HostileFeed{"feed_redirect_file", Fault::RedirectFile, FeedServer::kFeedGoogle, "ICON ERROR: "},
        HostileFeed{"thumb_html", Fault::HtmlImage, "/thumbs/1.png", "promo thumbnail http"},
        HostileFeed{"thumb_gif", Fault::NotPng, "/thumbs/1.png", "promo thumbnail http"},
        HostileFeed{"thumb_65535_square", Fault::HugePng, "/thumbs/1.png", "promo thumbnail http"},
        HostileFeed{"thumb_truncated", Fault::Truncated, "/thumbs/1.png", "promo thumbnail http"},
        HostileFeed{"thumb_never_answers", Fault::NeverAnswers, "/thumbs/1.png", "starting thumb setting : "},
        HostileFeed{"thumb_redirect_ftp", Fault::RedirectFtp, "/thumbs/1.png", "starting thumb setting : "}),
    [](const ::testing::TestParamInfo<HostileFeed>& info) { return std::string(info.param.name); });

TEST_F(PromoWidgetTest, AGameMissingAFieldShowsNothingFromThatParse) {
  // The game has no thumbURL. The parse must give it up before a picture is requested, and its
  // promoText must not appear as a title.
  server.setBody(FeedServer::kFeedGoogle,
                 "<games><count id=\"3\"/><game id=\"1\"><promoText>A</promoText><Link>https://a.example/</Link></game></games>");
  WidgetScreen<ads::PromoIcon> screen(w.world, "Screen");
  settle();
  EXPECT_FALSE(screen.shown());
  EXPECT_TRUE(w.log.contains("promotion feed: game without promoText, thumbURL or Link"));
  EXPECT_TRUE(linesStartingWith("starting thumb setting").empty());
}

}  // namespace
