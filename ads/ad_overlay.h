#pragma once
// Draws what the simulated ad networks show: a full-screen ad card with a close button while an
// interstitial or video is up, and a strip at the top of the screen while a banner is visible.
// Built from UI objects of its own, under its object, on a canvas above every game canvas.
//
// Closing a video before `videoSeconds` have passed counts as skipping it (no reward); closing
// it later, or closing an interstitial, counts as watched to the end.
//
// Without a mouse: Escape and Backspace (a gamepad's B, Start and Back act as these) close the
// card as its close button would, and Return presses the close button, which holds the focus
// while the card is up. Buttons under the card ignore their shortcut keys (it covers them).

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace ads {

class AdOverlay final : public engine::Behaviour {
 public:
  std::int32_t sortingOrder = 1000;
  float videoSeconds = 3.0f;

  void awake() override;
  void update() override;
  void lateUpdate() override;

  /// The close button's action (also for scripts: `call: closeAd`).
  void closeAd();

  bool cardShown() const;
  bool bannerShown() const;

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Ref<engine::GameObject> card_;
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<engine::ui::Text> title_;
  engine::Ref<engine::ui::Text> bannerText_;
};

/// The scene the launch flow passes through to bring up the ad layer: once its TellarSdk has
/// initialised, it moves on to `nextScene` (the next scene in build order when empty).
class AdLayerScene final : public engine::Behaviour {
 public:
  std::string nextScene;

  void start() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace ads
