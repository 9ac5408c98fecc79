/*
 * Builds a banner strip and a full-screen card once at wake, both hidden, then in every late
 * update copies the state of the hub's AdScreen into them. Input runs the other way: taps and keys
 * call into AdScreen, and the widgets follow when lateUpdate next reads it. The overlay keeps no
 * copy of which ad is up, so AdScreen alone decides what is visible. A second behaviour in the
 * file leads from the ad layer's scene to the scene that follows.
 */
#include "ads/ad_overlay.h"

#include "ads/ad_environment.h"
#include "ads/clients/ad_client_hub.h"
#include "ads/tellar_sdk.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ads {

namespace {

using engine::Vec2;

// Where the two anchors differ on an axis, the object stretches with its parent and size is added
// to that span; where they are equal, size is the full extent. The banner spans 0 to 1 in x with a
// width of 0, so it is as wide as its parent, and is 72 high.
engine::GameObject& uiObject(engine::World& world, const char* name, engine::Transform& parent, Vec2 anchorMin,
                             Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  engine::GameObject& go = world.createObject(name, &parent);
  auto* rect = go.addComponent<engine::ui::RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->pivot = pivot;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return go;
}

engine::ui::Image* panel(engine::GameObject& go, engine::Color color) {
  auto* image = go.addComponent<engine::ui::Image>();
  image->color = color;
  return image;
}

engine::ui::Text* label(engine::GameObject& go, std::string text, int size, engine::Color color) {
  auto* t = go.addComponent<engine::ui::Text>();
  t->text = std::move(text);
  t->fontSize = size;
  t->bold = true;
  t->alignment = engine::UiTextAlign::MiddleCenter;
  t->color = color;
  return t;
}

// The switch has no default label, so a compiler can warn when a new AdKind lacks a name; a value
// outside the enum falls through to "ad".
const char* kindName(clients::AdKind kind) {
  switch (kind) {
    case clients::AdKind::Interstitial: return "interstitial";
    case clients::AdKind::Video: return "video";
    case clients::AdKind::RewardedVideo: return "rewarded video";
    case clients::AdKind::Splash: return "splash";
  }
  return "ad";
}

}  // namespace

void AdOverlay::awake() {
  engine::World& w = world();
  engine::GameObject& root = w.createObject("AdOverlayCanvas", &transform());
  auto* canvas = root.addComponent<engine::ui::Canvas>();
  canvas->sortingOrder = sortingOrder;

  // The banner strip along the top edge.
  engine::GameObject& strip =
      uiObject(w, "Banner", root.transform(), {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 72.0f});
  panel(strip, {0.95f, 0.78f, 0.20f, 1.0f});
  engine::GameObject& stripText =
      uiObject(w, "Text", strip.transform(), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  bannerText_ = label(stripText, "Ad - banner", 26, {0.15f, 0.1f, 0.05f, 1.0f});
  // The button listeners below capture this reference and test it before use, so a tap that
  // arrives after the overlay is gone does nothing.
  engine::Ref<AdOverlay> self(this);
  auto* tap = strip.addComponent<engine::ui::Button>();
  // A tap opens the ad; a key never does: the banner takes no focus, so a Return meant for the
  // screen's own buttons cannot land on it.
  tap->navigable = false;
  tap->addListener([self] {
    if (self) adClients(self->world()).screen().tapBanner();
  });
  // Hidden until lateUpdate finds a banner that is both loaded and visible.
  strip.setActive(false);
  banner_ = &strip;

  // The full-screen card: a dark cover that takes every touch, a card, and a close button.
  engine::GameObject& cover =
      uiObject(w, "Card", root.transform(), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  panel(cover, {0.02f, 0.03f, 0.06f, 0.92f});
  engine::GameObject& face =
      uiObject(w, "Face", cover.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {760.0f, 420.0f});
  panel(face, {0.16f, 0.42f, 0.78f, 1.0f});
  // The card's face is a button of its own: a tap on it is reported as a click on the ad, while
  // ending the ad goes through closeAd.
  face.addComponent<engine::ui::Button>()->addListener([self] {
    if (self) adClients(self->world()).screen().click();
  });
  // The anchors split the 420-high face at 0.3: the title gets the upper 294 units and the note
  // the lower 126. The -40 leaves both 720 wide inside the 760-wide face.
  engine::GameObject& titleObject =
      uiObject(w, "Title", face.transform(), {0.0f, 0.3f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-40.0f, 0.0f});
  title_ = label(titleObject, "Advertisement", 40, {1.0f, 1.0f, 1.0f, 1.0f});
  engine::GameObject& note =
      uiObject(w, "Note", face.transform(), {0.0f, 0.0f}, {1.0f, 0.3f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-40.0f, 0.0f});
  label(note, "An ad of our own: nothing was fetched", 22, {0.85f, 0.9f, 1.0f, 1.0f});
  // A child of the cover, not of the face, so it sits in the cover's top right corner, 24 units in
  // from both edges, whatever the size of the card.
  engine::GameObject& close =
      uiObject(w, "Close", cover.transform(), {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -24.0f}, {160.0f, 72.0f});
  panel(close, {0.9f, 0.9f, 0.92f, 1.0f});
  auto* button = close.addComponent<engine::ui::Button>();
  button->focusFirst = true;
  button->addListener([self] {
    if (self) self->closeAd();
  });
  engine::GameObject& closeText =
      uiObject(w, "Text", close.transform(), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  label(closeText, "Close X", 28, {0.1f, 0.1f, 0.12f, 1.0f});
  cover.setActive(false);
  card_ = &cover;
}

void AdOverlay::update() {
  // With no ad up these keys are left to the game.
  if (!adClients(world()).screen().showing()) return;
  const engine::Input& input = world().input();
  for (engine::Key key : {engine::Key::Escape, engine::Key::Backspace, engine::Key::Return}) {
    if (input.keyDown(key)) {
      // Leaving the loop after one close keeps a second of these keys, pressed in the same frame,
      // from ending the ad queued behind this one too.
      closeAd();
      return;
    }
  }
}

void AdOverlay::lateUpdate() {
  clients::AdScreen& screen = adClients(world()).screen();
  const clients::ShownAd* ad = screen.showing();
  if (card_) {
    // The text is set before the card is activated, so a new ad does not appear under the previous
    // title. An AdMob video reads "AdMob video".
    if (ad && title_) title_->text = ad->network + " " + kindName(ad->kind);
    // Switches only on a change, not every frame. When a queued ad follows directly, the card
    // stays active and just its title changes.
    if (card_->activeSelf() != (ad != nullptr)) card_->setActive(ad != nullptr);
  }
  const clients::AdScreen::Banner* strip = screen.visibleBanner();
  if (banner_) {
    if (strip && bannerText_) bannerText_->text = strip->network + " banner";
    if (banner_->activeSelf() != (strip != nullptr)) banner_->setActive(strip != nullptr);
  }
}

void AdOverlay::closeAd() {
  clients::AdScreen& screen = adClients(world()).screen();
  const clients::ShownAd* ad = screen.showing();
  if (!ad) return;
  // The ad pointer refers to the front entry of the screen's queue, so all that is needed from it
  // is read before close() may remove that entry.
  const bool video = ad->kind == clients::AdKind::Video || ad->kind == clients::AdKind::RewardedVideo;
  // With videoSeconds at 3, a video shown at 10.0 and closed at 12.5 is skipped; closed at 13.0 it
  // counts as finished. Kinds other than the two videos are finished at any time.
  const bool early = video && screen.now() - ad->shownAt < static_cast<double>(videoSeconds);
  screen.close(early ? clients::AdOutcome::Skipped : clients::AdOutcome::Finished);
}

// Tests the whole hierarchy, so this is false as well when a parent of the card is inactive.
bool AdOverlay::cardShown() const { return card_ && card_->activeInHierarchy(); }
bool AdOverlay::bannerShown() const { return banner_ && banner_->activeInHierarchy(); }

void AdOverlay::registerType(engine::TypeRegistry& registry) {
  registry.add<AdOverlay>("AdOverlay")
      .field("sortingOrder", &AdOverlay::sortingOrder)
      .field("videoSeconds", &AdOverlay::videoSeconds)
      .method("closeAd", &AdOverlay::closeAd);
}

// --- the ad layer's scene ----------------------------------------------------------------

void AdLayerScene::start() {
  TellarSdk::Instance(world());  // initialised by now; this makes sure of it
  // A named scene takes precedence over the build order.
  if (!nextScene.empty()) {
    world().loadScene(nextScene);
    return;
  }
  // With five scenes, the last has index 4, so next is 5 and is refused. An index of -1 gives 0,
  // which is refused too, so that the first scene is not loaded by mistake. In both cases the game
  // stays in this scene.
  const int next = world().activeScene().buildIndex + 1;
  if (next <= 0 || next >= static_cast<int>(world().buildOrder().size())) {
    engine::Log::error("ad layer: no scene after " + world().activeScene().name + " in the build order");
    return;
  }
  world().loadScene(next);
}

void AdLayerScene::registerType(engine::TypeRegistry& registry) {
  registry.add<AdLayerScene>("AdLayerScene").field("nextScene", &AdLayerScene::nextScene);
}

}  // namespace ads
