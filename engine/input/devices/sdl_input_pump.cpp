/*
 * Turns SDL events into input calls and app callbacks, and sends vibration pulses back to the
 * devices. poll() drains the queue into handle(), which sorts events to the window, mouse, finger,
 * pinch and pad handlers; these convert units and identifiers before the input is told. Held keys,
 * buttons and pointers are remembered, so a release without a matching press is dropped and
 * releaseAll() can let go through the same paths as real events. Axis values are passed with the
 * address of their binding, so the entries of bindings_ must stay in place while the pump lives.
 */
#include "engine/input/devices/sdl_input_pump.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>  // SDL_WasInit only: this file uses events and game controllers, no video
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_haptic.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// Engine keys by SDL scancode (layout-independent: WASD stays where it is on any keyboard).
Key keyFromScancode(SDL_Scancode sc) {
  // The range cases rely on Key listing these keys in SDL's order without gaps: C is two after A
  // in both. SDL puts 0 after 9, so it is matched in the switch.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back button
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return Key::None;
  }
}

// The negative side reaches -32768, which divides to slightly below -1; the clamp brings it back
// to -1.
float padAxisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

SdlInputPump::SdlInputPump(Input& input, InputBindings bindings) : input_(input), bindings_(std::move(bindings)) {}

SdlInputPump::~SdlInputPump() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
}

// Takes this frame's pulses from the input and plays one of them, on the open pads or else on the
// haptic device.
void SdlInputPump::playVibrations() {
  const std::vector<VibrationPulse> pulses = input_.takeVibrations();
  if (pulses.empty()) return;
  // A newer pulse replaces an older one on the device: the strongest of the frame is played.
  VibrationPulse p = pulses.front();
  // The comparison is strict, so among equally strong pulses the earliest wins: strengths 0.3,
  // 0.8, 0.8 play the second, with its own duration.
  for (const VibrationPulse& q : pulses) {
    if (q.strength > p.strength) p = q;
  }
  const auto ms = static_cast<Uint32>(p.seconds * 1000.0f);
  if (!pads_.empty()) {
    // Strength is expected in 0 to 1, the range that fits 16 bits: 0.5 gives 32767. Both motors
    // get the same level.
    const auto level = static_cast<Uint16>(p.strength * 65535.0f);
    for (auto& [id, pad] : pads_) SDL_GameControllerRumble(static_cast<SDL_GameController*>(pad), level, level, ms);
    return;
  }
  // The device is looked for once. After a failure haptic_ stays null and later pulses do nothing,
  // without starting the subsystem again.
  if (!hapticTried_) {
    hapticTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
      SDL_Haptic* h = SDL_HapticOpen(0);
      // The handle is kept only once rumble is set up on it, so a non-null haptic_ can be played
      // directly.
      if (h && SDL_HapticRumbleInit(h) == 0) {
        haptic_ = h;
      } else if (h) {
        SDL_HapticClose(h);
      }
    }
  }
  if (haptic_) SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), p.strength, ms);
}

void SdlInputPump::poll() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  // Refreshed before the events, because mouse and finger positions are converted with this size
  // as they are handled.
  if (drawableSize) drawable_ = drawableSize();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) handle(e);
}

Vec2 SdlInputPump::mousePixels(int x, int y) const {
  // Until the window size is known, points are taken to be pixels.
  const Vec2 scale{windowPoints_.x > 0.0f ? drawable_.x / windowPoints_.x : 1.0f,
                   windowPoints_.y > 0.0f ? drawable_.y / windowPoints_.y : 1.0f};
  // SDL's y grows downwards, the engine's upwards. With an 800x600 window on a 1600x1200 drawable,
  // point (100, 50) becomes pixel (200, 1100).
  return {static_cast<float>(x) * scale.x, drawable_.y - static_cast<float>(y) * scale.y};
}

// Forwards a pointer's events only between its press and its release, so a mouse moving with no
// button down queues nothing.
void SdlInputPump::pointer(PointerEvent::Phase phase, std::int64_t id, Vec2 pixels) {
  if (phase == PointerEvent::Phase::Down) {
    pointersDown_[id] = pixels;
  } else if (phase == PointerEvent::Phase::Up) {
    if (pointersDown_.erase(id) == 0) return;  // never went down (focus was regained mid-press)
  } else {
    auto it = pointersDown_.find(id);
    if (it == pointersDown_.end()) return;
    // The last position is kept because releaseAll() has no event to take one from and lifts the
    // pointer there.
    it->second = pixels;
  }
  input_.queuePointer(PointerEvent{phase, id, pixels});
}

void SdlInputPump::keyChanged(Key k, bool down) {
  if (k == Key::None) return;
  // Set membership filters out changes that change nothing: a second press, or the real release of
  // a key that releaseAll() already let go.
  if (down ? !keysHeld_.insert(k).second : keysHeld_.erase(k) == 0) return;
  input_.queueKey(k, down);
  for (const InputBinding& b : bindings_.entries()) {
    if (b.source == InputBinding::Source::Key && b.key == k && !b.axis.empty()) {
      input_.setAxis(b.axis, &b, down ? b.value : 0.0f);
    }
  }
}

// A d-pad button steps the UI focus and also goes through the bindings, so one press can do both.
void SdlInputPump::padButton(int button, bool down) {
  if (down ? !buttonsHeld_.insert(button).second : buttonsHeld_.erase(button) == 0) return;
  std::optional<FocusStep> step;
  switch (static_cast<PadButton>(button)) {
    case PadButton::DpadUp: step = FocusStep::Up; break;
    case PadButton::DpadDown: step = FocusStep::Down; break;
    case PadButton::DpadLeft: step = FocusStep::Left; break;
    case PadButton::DpadRight: step = FocusStep::Right; break;
    default: break;
  }
  if (step) {
    // The press queues the step; the hold starts with it and ends at the release. The address of
    // buttonsHeld_ names the holder, while the stick passes that of stickStepped_.
    if (down) input_.queueFocusStep(*step);
    input_.holdFocus(*step, &buttonsHeld_, down);
  }
  // The loop does not stop at a match: several bindings may share a button, and one binding may
  // give both a key and an axis value.
  for (const InputBinding& b : bindings_.entries()) {
    if (b.source != InputBinding::Source::PadButton || static_cast<int>(b.button) != button) continue;
    if (b.asKey != Key::None) input_.queueKey(b.asKey, down);
    if (!b.axis.empty()) input_.setAxis(b.axis, &b, down ? b.value : 0.0f);
  }
}

// Works per axis with two marks. Values 0.6, 0.4, 0.6 step once, since 0.4 is not yet back inside;
// 0.6, 0.3, 0.6 step twice.
void SdlInputPump::stickFocusStep(int axis, float value) {
  // Out past half way steps once; back inside a third re-arms (a little slack against jitter).
  constexpr float kStepAt = 0.5f;
  constexpr float kRearmAt = 0.35f;
  // The axis indexes a two-element array, so it must be 0 or 1; padAxis() calls this for LeftX and
  // LeftY alone.
  int& stepped = stickStepped_[axis];
  // SDL's y grows downwards.
  const bool across = axis == static_cast<int>(PadAxis::LeftX);
  auto stepOf = [across](int direction) {
    if (across) return direction > 0 ? FocusStep::Right : FocusStep::Left;
    return direction > 0 ? FocusStep::Down : FocusStep::Up;
  };
  // Out, the stick holds its step (the UI repeats it) until it is back inside the re-arm mark.
  auto setStepped = [&](int direction) {
    // The old hold ends before stepped changes, as stepOf(stepped) must still name the old
    // direction.
    if (stepped != 0) input_.holdFocus(stepOf(stepped), &stickStepped_, false);
    stepped = direction;
    if (stepped != 0) input_.holdFocus(stepOf(stepped), &stickStepped_, true);
  };
  if (std::abs(value) < kRearmAt) {
    setStepped(0);
    return;
  }
  if (std::abs(value) < kStepAt) return;
  const int direction = value > 0.0f ? 1 : -1;
  // Still out on the same side: already stepped. A jump from 0.8 to -0.8 with no event between
  // passes this test, swaps the hold and steps the other way.
  if (stepped == direction) return;
  setStepped(direction);
  input_.queueFocusStep(stepOf(direction));
}

// The focus step sees the raw value, with its own marks; the dead zone applies to the bindings
// only.
void SdlInputPump::padAxis(int axis, float value) {
  if (axis == static_cast<int>(PadAxis::LeftX) || axis == static_cast<int>(PadAxis::LeftY)) stickFocusStep(axis, value);
  // The upper limit leaves some stick travel outside the dead zone even when the setting is 1 or
  // more.
  const float dz = std::clamp(bindings_.deadZone, 0.0f, 0.95f);
  for (const InputBinding& b : bindings_.entries()) {
    if (b.source != InputBinding::Source::PadAxis || static_cast<int>(b.padAxis) != axis || b.axis.empty()) continue;
    input_.setAxis(b.axis, &b, shapeStickValue(b.invert ? -value : value, dz, b.digital));
  }
}

void SdlInputPump::releaseAll() {
  // Copies are walked here and below because the handlers erase from the member sets, which would
  // invalidate the loop's iterator.
  const std::set<Key> keys = keysHeld_;
  for (Key k : keys) keyChanged(k, false);
  const std::set<int> buttons = buttonsHeld_;
  for (int b : buttons) padButton(b, false);
  // Zero also falls inside the re-arm mark, so this ends any focus hold of the left stick.
  for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) padAxis(a, 0.0f);
  const auto pointers = pointersDown_;
  for (const auto& [id, at] : pointers) pointer(PointerEvent::Phase::Up, id, at);
}

void SdlInputPump::focus(bool focused) {
  windowFocused_ = focused;
  reportFocus();
}

void SdlInputPump::foreground(bool inFront) {
  foreground_ = inFront;
  // Coming to the front gives the window the focus: a phone's focus event may come before the
  // foreground one, or not at all, and a game that waited for it would stay dark.
  if (inFront) windowFocused_ = true;
  reportFocus();
}

// Joins the two conditions and reacts only when the result changes: losing window focus and then
// going to the background reports one loss.
void SdlInputPump::reportFocus() {
  const bool focused = windowFocused_ && foreground_;
  if (focused == focused_) return;
  focused_ = focused;
  // Releases are queued before the callback, so they are already in the input when the app hears
  // of the loss.
  if (!focused) releaseAll();
  if (onFocusChanged) onFocusChanged(focused);
}

void SdlInputPump::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      if (onQuit) onQuit();
      return;
    // Nothing may draw from the first of the two background events to the last foreground one.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: foreground(false); return;
    case SDL_APP_DIDENTERFOREGROUND: foreground(true); return;
    case SDL_APP_LOWMEMORY:
      if (onLowMemory) onLowMemory();
      return;
    case SDL_RENDER_DEVICE_RESET:
      if (onContextLost) onContextLost();
      return;
    case SDL_WINDOWEVENT: handleWindow(e); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped; only real presses and releases go on.
      if (e.key.repeat != 0) return;
      keyChanged(keyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: handleMouse(e); return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: handleFinger(e); return;
    case SDL_MULTIGESTURE: handlePinch(e); return;
    case SDL_CONTROLLERDEVICEADDED: padAdded(e.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(e.cdevice.which); return;
    case SDL_CONTROLLERAXISMOTION:
      // SDL's axis and button numbers are used as PadAxis and PadButton values unchanged, so the
      // enums must agree; numbers past Count are ignored.
      if (e.caxis.axis < static_cast<int>(PadAxis::Count)) padAxis(e.caxis.axis, padAxisValue(e.caxis.value));
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button < static_cast<int>(PadButton::Count)) padButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    default:
      return;
  }
}

void SdlInputPump::handleWindow(const SDL_Event& e) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focus(false); return;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focus(true); return;
    case SDL_WINDOWEVENT_RESIZED:
    // Both events carry the new size in data1 and data2. SDL sends the second also when the
    // program itself changes the size.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      windowPoints_ = {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
      return;
    default: return;
  }
}

void SdlInputPump::handleMouse(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as synthetic mouse events; the finger events carry them already.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down : PointerEvent::Phase::Up, 0,
              mousePixels(e.button.x, e.button.y));
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      pointer(PointerEvent::Phase::Move, 0, mousePixels(e.motion.x, e.motion.y));
      return;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // With flipped scrolling SDL reports the opposite sign, and negating restores it: -1 flipped
      // counts as +1. A purely sideways scroll has y 0 and queues no zoom.
      const float notches = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      if (notches != 0.0f) input_.queueZoom(notches * wheelZoomStep);
      return;
    }
    default: return;
  }
}

void SdlInputPump::handleFinger(const SDL_Event& e) {
  if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // synthetic, from the mouse
  const PointerEvent::Phase phase = e.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                                    : e.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                                             : PointerEvent::Phase::Move;
  // Finger positions are fractions of the window from the top left: (0.25, 0.25) on a 1280x720
  // drawable becomes (320, 540).
  const Vec2 at{std::clamp(e.tfinger.x, 0.0f, 1.0f) * drawable_.x, (1.0f - std::clamp(e.tfinger.y, 0.0f, 1.0f)) * drawable_.y};
  // SDL finger ids can be 0, which the shift keeps apart from the mouse's pointer 0.
  pointer(phase, static_cast<std::int64_t>(e.tfinger.fingerId) + 1, at);
}

void SdlInputPump::handlePinch(const SDL_Event& e) {
  // A pinch with a finger on the UI belongs to the control under it, not to the camera.
  if (pointerOnUi) {
    for (const auto& [id, at] : pointersDown_) {
      // Pointer 0 is the mouse and takes no part in a pinch, so it cannot block one.
      if (id != 0 && pointerOnUi(id)) return;
    }
  }
  // Spreading the fingers gives a positive distance: 0.05 at the default scale of 10 queues a zoom
  // of 0.5.
  if (e.mgesture.dDist != 0.0f) input_.queueZoom(e.mgesture.dDist * pinchZoomScale);
}

// SDL's added event carries a device index, its removed event an instance id; pads_ is keyed by
// the instance id so that removal finds the pad.
void SdlInputPump::padAdded(int deviceIndex) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    Log::error("gamepad: cannot open: {}", SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Opening an already open pad returns the same controller with one more reference; the close
  // gives back that extra one and the stored handle stays valid.
  if (pads_.count(id) != 0) {
    SDL_GameControllerClose(pad);
    return;
  }
  pads_[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  Log::info("gamepad connected: {}", (name ? name : "unnamed"));
}

void SdlInputPump::padRemoved(std::int32_t instanceId) {
  auto it = pads_.find(instanceId);
  if (it != pads_.end()) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    pads_.erase(it);
  }
  // Whatever it held is let go.
  const std::set<int> buttons = buttonsHeld_;
  for (int b : buttons) padButton(b, false);
  for (int a = 0; a < static_cast<int>(PadAxis::Count); ++a) padAxis(a, 0.0f);
}

}  // namespace engine
