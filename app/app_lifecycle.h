#pragma once
// Going to the background and coming back, as the phone says (or, on the desktop, the window's
// focus), and the phone's low-memory warning.
//
// To the background: behaviours hear onApplicationPause(true) (a level in play shows its pause
// panel), sound holds, the store commits what is pending (the app may never come back), and the
// renderer makes no GL call until the app is in front again: the phone may take the surface,
// or the whole context, away meanwhile. Back in front: the renderer takes up its context (or
// builds it and every GPU resource again when it was lost), sound goes on unless the game
// paused it, and behaviours hear onApplicationPause(false). Low memory drops what loads again
// on demand (cached assets nobody holds, text lines not on screen) and gives the heap's free
// pages back to the system.

#include "engine/core/world.h"

namespace engine {
class SdlInputPump;
}

namespace app {

class AppLifecycle final : public engine::System {
 public:
  explicit AppLifecycle(engine::World& world) : world_(world) {}

  /// Takes the pump's reports of focus, low memory and a context the platform had to replace.
  void listenTo(engine::SdlInputPump& pump);

  void setForeground(bool foreground);
  void lowMemory();
  /// The platform replaced the GL context: rebuilt at once, or on coming back when away.
  void contextLost();
  bool inBackground() const { return background_; }

 private:
  engine::World& world_;
  bool background_ = false;
  bool contextLost_ = false;
};

}  // namespace app
