#pragma once
// The desktop and phone input devices: SDL's event queue fed into engine::Input.
//
// Keys go in as engine keys and, through the bindings, drive virtual axes; the left mouse
// button and every finger go in as pointers (window pixels, origin bottom-left; the mouse is
// pointer 0, a finger is its finger id + 1); the wheel and a two-finger pinch zoom; game
// controllers' sticks, triggers and buttons drive axes and keys; the d-pad and the left stick
// also step the UI focus (a stick steps once as it passes half way out) and hold the step while
// they stay pressed or out, for the UI to repeat. Window focus, going to
// the background, low memory, a lost GL context and quit requests reach the app through
// callbacks. When focus is lost every held key, pointer and axis is let go, so nothing stays
// held while the player is away.
//
// As a System it drains the queue at the end of each frame, so what arrived during the frame
// is applied at the start of the next, like every other input. Then it plays the vibration
// pulses the frame asked for: on every open gamepad that can rumble, or, with none, on the
// first haptic device (a phone's vibrator).

#include "engine/core/world.h"
#include "engine/input/devices/input_bindings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>

union SDL_Event;

namespace engine {

class SdlInputPump : public System {
 public:
  explicit SdlInputPump(Input& input, InputBindings bindings = {});
  ~SdlInputPump() override;
  SdlInputPump(const SdlInputPump&) = delete;
  SdlInputPump& operator=(const SdlInputPump&) = delete;

  /// Window size in points (mouse coordinates) and drawable size in pixels (pointer
  /// coordinates); they differ on high-DPI screens. Window size events update the first; until
  /// it is known, mouse points are taken to be pixels.
  void setWindowSize(Vec2 points) { windowPoints_ = points; }
  void setDrawableSize(Vec2 pixels) { drawable_ = pixels; }
  /// Asked before each drain when set (the renderer knows the drawable size).
  std::function<Vec2()> drawableSize;
  /// Whether a pointer that is down went down on the UI: a pinch with such a finger (steering
  /// with one, accelerating with another) does not zoom.
  std::function<bool(std::int64_t pointerId)> pointerOnUi;

  /// Focus gained (true) or lost (false): the window has the focus and the app is in the
  /// foreground. A window focus gained while in the background changes nothing.
  std::function<void(bool focused)> onFocusChanged;
  std::function<void()> onQuit;
  /// The system is short of memory (a phone's low-memory warning).
  std::function<void()> onLowMemory;
  /// The platform layer had to make the GL context again (it lost the one it had).
  std::function<void()> onContextLost;

  /// Zoom per wheel notch and per unit of pinch distance (a fraction of the screen diagonal).
  float wheelZoomStep = 1.0f;
  float pinchZoomScale = 10.0f;

  /// Drains SDL's queue (needs SDL's events subsystem).
  void poll();
  /// Handles one event (tests feed events straight in).
  void handle(const SDL_Event& e);
  /// Lets go of every held key, pointer and axis.
  void releaseAll();

  void endFrame(World&) override {
    poll();
    playVibrations();
  }
  /// Plays the pulses waiting in the input on the devices.
  void playVibrations();

 private:
  void keyChanged(Key k, bool down);
  void padButton(int button, bool down);
  void padAxis(int axis, float value);
  void stickFocusStep(int axis, float value);
  void pointer(PointerEvent::Phase phase, std::int64_t id, Vec2 pixels);
  void focus(bool focused);
  void foreground(bool inFront);
  void reportFocus();
  void handleWindow(const SDL_Event& e);
  void handleMouse(const SDL_Event& e);
  void handleFinger(const SDL_Event& e);
  void handlePinch(const SDL_Event& e);
  void padAdded(int deviceIndex);
  void padRemoved(std::int32_t instanceId);
  Vec2 mousePixels(int x, int y) const;

  Input& input_;
  InputBindings bindings_;
  Vec2 windowPoints_{0.0f};  // unknown: the same as the drawable
  Vec2 drawable_{1280.0f, 720.0f};
  std::set<Key> keysHeld_;
  std::set<int> buttonsHeld_;
  std::map<std::int64_t, Vec2> pointersDown_;
  std::map<std::int32_t, void*> pads_;  // instance id -> SDL_GameController*
  void* haptic_ = nullptr;               // SDL_Haptic*, opened on the first pulse without a pad
  bool hapticTried_ = false;
  bool focused_ = true;
  bool windowFocused_ = true;
  bool foreground_ = true;
  // The left stick's direction that already stepped the focus, per axis (0: none): it steps
  // again only after coming back near the centre.
  int stickStepped_[2] = {0, 0};
};

}  // namespace engine
