/*
 * Runs a screen cover as a chain: FadeMe records the hold and starts FadeIn, whose finished tween
 * schedules FadeOut, which raises fadeComplete and clears the image. The instance is published in
 * awake, before start looks up the image.
 */
#include "game/flow/fader.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"

namespace game {

namespace {
engine::Ref<Fader>& current() {
  static engine::Ref<Fader> instance;
  return instance;
}
}  // namespace

Fader* Fader::Instance() { return current().get(); }

void Fader::awake() { current() = this; }

void Fader::start() {
  FadeImg = getComponent<engine::ui::Image>();
  if (!FadeImg) engine::Log::error("Fader: no image on " + gameObject().name());
}

void Fader::onDestroy() {
  // Another fader may have taken the slot by now, so only the registered one empties it.
  if (current().get() == this) current() = nullptr;
}

// With a delay of 2, FadeOut comes 3 + 2 = 5 seconds after this call, with or without an image.
void Fader::FadeMe(float delay) {
  fadeComplete = false;
  FadeDelay = delay;
  FadeIn();
}

void Fader::FadeIn() {
  if (!FadeImg) {
    // Nothing to draw, but whoever waits on fadeComplete still gets it on time.
    invoke("FadeOut", static_cast<double>(kFadeSeconds) + FadeDelay);
    return;
  }
  // The fader may be gone when the tween ends, so the callback holds a Ref and checks it instead
  // of capturing `this`.
  engine::Ref<Fader> self(this);
  engine::tweens::fade(world(), *FadeImg, 1.0f, kFadeSeconds).onComplete([self] {
    if (Fader* f = self.get()) f->invoke("FadeOut", f->FadeDelay);
  });
}

void Fader::FadeOut() {
  fadeComplete = true;
  if (FadeImg) engine::tweens::fade(world(), *FadeImg, 0.0f, kFadeSeconds);
}

void Fader::registerType(engine::TypeRegistry& registry) {
  registry.add<Fader>("Fader")
      .field("fadeComplete", &Fader::fadeComplete)
      .method("FadeMe", &Fader::FadeMe)
      .method("FadeIn", &Fader::FadeIn)
      .method("FadeOut", &Fader::FadeOut);
}

}  // namespace game
