#pragma once
// The screen fader of "GamePlay": a full-screen image that a checkpoint uses to cover a task
// change. FadeMe(d): 3 s to opaque, d seconds covered, 3 s back to clear. fadeComplete is
// false from the start of a fade until the covered hold ends, and true while the screen clears
// and afterwards. A second FadeMe during a fade runs its animations over the first.
//
// The image should not catch pointers (raycastTarget off), or a clear fader would swallow
// every tap beneath it.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

class Fader final : public engine::Behaviour {
 public:
  static constexpr float kFadeSeconds = 3.0f;

  /// True once the covered hold of the last fade has ended.
  bool fadeComplete = false;

  /// The current scene's fader, or nullptr.
  static Fader* Instance();

  void awake() override;
  void start() override;
  void onDestroy() override;

  void FadeMe(float delay);
  void FadeIn();
  void FadeOut();

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Ref<engine::ui::Image> FadeImg;
  float FadeDelay = 0.0f;
};

}  // namespace game
