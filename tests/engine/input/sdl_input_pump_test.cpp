/*
 * Feeds hand-made SDL events to the input pump and reads the result from the engine's input, with
 * no window or device. Events go in through handle(), which queues key, axis and pointer changes;
 * frame() then applies them, and only after that do the tests read them. Callbacks for focus,
 * quitting, memory and context loss fire inside handle() itself, and held focus steps can also be
 * read without a frame. The pump uses the game's own bindings, so a change to that table can break
 * the axis names and values expected here.
 */
#include "engine/input/devices/sdl_input_pump.h"

#include "app/desktop_controls.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

// SDL_Event is a union, so it is zeroed whole: fields a test does not set read as 0 and not as
// leftover memory.
SDL_Event event(Uint32 type) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  return e;
}

// Sets the scancode, the key's place on the keyboard, and leaves the keycode at 0.
SDL_Event keyEvent(Uint32 type, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e = event(type);
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Positions are in window units from the top left, as SDL reports them. A which of
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made out of a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e = event(type);
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}

// x and y run from 0 to 1 across the window, from the top left. Touch id 1 stands for a real touch
// device, unlike SDL_MOUSE_TOUCHID.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e = event(type);
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e = event(SDL_WINDOWEVENT);
  e.window.event = what;
  return e;
}

// Raw stick values run from -32768 to 32767, with +y pointing down; triggers go from 0 to 32767.
SDL_Event padAxis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e = event(SDL_CONTROLLERAXISMOTION);
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event padButton(Uint32 type, SDL_GameControllerButton b) {
  SDL_Event e = event(type);
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}

class PumpTest : public ::testing::Test {
 protected:
  /// Applies what the pump queued, as the world does at the start of a frame.
  void frame() { input.beginFrame(); }
  // Static because it runs while the fixture's members are still being set up. EXPECT is used
  // since the function returns a value; a bad table is reported and the test goes on.
  static InputBindings shipped() {
    InputBindings b;
    std::string error;
    EXPECT_TRUE(b.apply(app::kDesktopControls, error)) << error;
    return b;
  }
  // Must stay above pump: members are built in the order they are declared, and the pump is given
  // this one.
  Input input;
  SdlInputPump pump{input, shipped()};  // the table the game ships
};

TEST_F(PumpTest, KeysDriveTheirAxesToExactlyPlusMinusOneAndCancelOut) {
  pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  frame();
  EXPECT_TRUE(input.keyDown(Key::W));
  EXPECT_EQ(input.axis("Vertical"), 1.0f);
  pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP));  // two keys for one direction: still 1
  pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, true));
  frame();
  EXPECT_FALSE(input.keyDown(Key::W));  // a repeat is not a new press
  EXPECT_EQ(input.axis("Vertical"), 1.0f);
  // W is still down when Up is let go, so forward and back cancel to 0. Releasing W then leaves S
  // alone, and the axis goes to -1.
  pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_S));
  pump.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_UP));
  frame();
  EXPECT_EQ(input.axis("Vertical"), 0.0f);
  pump.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  frame();
  EXPECT_EQ(input.axis("Vertical"), -1.0f);
  pump.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_S));
  frame();
  EXPECT_EQ(input.axis("Vertical"), 0.0f);
  EXPECT_TRUE(input.keyUp(Key::S));
}

TEST_F(PumpTest, TheLeftMouseButtonIsPointerZeroInDrawablePixelsFromTheBottomLeft) {
  pump.setWindowSize({1280, 720});
  // Twice the window size, so window positions double. The press at (100, 20) becomes (200, 40),
  // and counted from the bottom y is 1440 - 40 = 1400; the release at (110, 30) becomes (220,
  // 1380).
  pump.setDrawableSize({2560, 1440});  // a high-DPI screen
  pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 20));
  SDL_Event motion = event(SDL_MOUSEMOTION);
  motion.motion.x = 110;
  motion.motion.y = 30;
  pump.handle(motion);
  pump.handle(mouseButton(SDL_MOUSEBUTTONUP, 110, 30));
  pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));           // not a pointer
  pump.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // a touch's echo
  frame();
  const auto& p = input.pointerEvents();
  // Press, move and release only: the right button and the touch's echo add nothing.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].phase, PointerEvent::Phase::Down);
  EXPECT_EQ(p[0].pointerId, 0);
  EXPECT_EQ(p[0].position, Vec2(200, 1400));
  EXPECT_EQ(p[1].phase, PointerEvent::Phase::Move);
  EXPECT_EQ(p[2].phase, PointerEvent::Phase::Up);
  EXPECT_EQ(p[2].position, Vec2(220, 1380));
}

TEST_F(PumpTest, FingersAreSeparatePointersAndMotionWithoutAPressIsDropped) {
  pump.setDrawableSize({2400, 1080});
  pump.handle(finger(SDL_FINGERDOWN, 0, 0.25f, 0.5f));
  pump.handle(finger(SDL_FINGERDOWN, 7, 1.0f, 1.0f));
  pump.handle(finger(SDL_FINGERUP, 0, 0.25f, 0.5f));
  pump.handle(finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f));  // never went down
  SDL_Event mouseEcho = finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f);
  // A touch that SDL made out of the mouse; taking it would count one press twice.
  mouseEcho.tfinger.touchId = SDL_MOUSE_TOUCHID;
  pump.handle(mouseEcho);
  frame();
  const auto& p = input.pointerEvents();
  ASSERT_EQ(p.size(), 3u);
  // Finger ids are shifted up by one, because pointer 0 is the mouse.
  EXPECT_EQ(p[0].pointerId, 1);
  // 0.25 * 2400 = 600 and (1 - 0.5) * 1080 = 540. The second finger, at the bottom right corner,
  // lands on (2400, 0).
  EXPECT_EQ(p[0].position, Vec2(600, 540));
  EXPECT_EQ(p[1].pointerId, 8);
  EXPECT_EQ(p[1].position, Vec2(2400, 0));
  EXPECT_EQ(p[2].phase, PointerEvent::Phase::Up);
}

TEST_F(PumpTest, LosingFocusLetsGoOfEverythingAndTellsTheApp) {
  // Collects each focus call in order, so a repeated or missing one shows up in the comparisons.
  std::vector<bool> focus;
  pump.onFocusChanged = [&](bool f) { focus.push_back(f); };
  pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
  pump.handle(finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f));
  pump.handle(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
  // Stick fully up, since SDL's y points down; this drives Vertical to +1.
  pump.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767));
  frame();
  EXPECT_EQ(input.axis("Horizontal"), 1.0f);
  EXPECT_EQ(input.axis("craneArm"), 1.0f);
  EXPECT_EQ(input.axis("Vertical"), 1.0f);

  // The pump has to let go by itself, as the real releases may go elsewhere while the window is
  // out of focus.
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  frame();
  EXPECT_TRUE(input.keyUp(Key::D));
  EXPECT_EQ(input.axis("Horizontal"), 0.0f);
  EXPECT_EQ(input.axis("craneArm"), 0.0f);
  EXPECT_EQ(input.axis("Vertical"), 0.0f);
  ASSERT_EQ(input.pointerEvents().size(), 1u);
  EXPECT_EQ(input.pointerEvents()[0].phase, PointerEvent::Phase::Up);
  // Finger 2 is pointer 3.
  EXPECT_EQ(input.pointerEvents()[0].pointerId, 3);

  // The key's real release after focus returns changes nothing.
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  pump.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_D));
  pump.handle(finger(SDL_FINGERUP, 2, 0.5f, 0.5f));
  frame();
  EXPECT_FALSE(input.keyUp(Key::D));
  EXPECT_TRUE(input.pointerEvents().empty());
  // Going to the background and back reports the focus just as the window events do, hence the
  // second false and true.
  pump.handle(event(SDL_APP_WILLENTERBACKGROUND));
  pump.handle(event(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_EQ(focus, (std::vector<bool>{false, true, false, true}));
}

TEST_F(PumpTest, ThePhoneGoingAwayHoldsTheFocusUntilTheAppIsInFrontAgain) {
  std::vector<bool> focus;
  int lowMemory = 0, contextLost = 0;
  pump.onFocusChanged = [&](bool f) { focus.push_back(f); };
  pump.onLowMemory = [&] { ++lowMemory; };
  pump.onContextLost = [&] { ++contextLost; };
  // A phone's order going away and coming back; a focus event that arrives while the app is
  // still in the background does not bring it back, and the foreground does without one.
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  pump.handle(event(SDL_APP_WILLENTERBACKGROUND));
  pump.handle(event(SDL_APP_DIDENTERBACKGROUND));
  pump.handle(event(SDL_APP_LOWMEMORY));
  pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  pump.handle(event(SDL_APP_WILLENTERFOREGROUND));
  // Still one call: entering the background after the focus was lost does not report it again, and
  // neither the focus event nor the coming foreground counts as a return.
  EXPECT_EQ(focus, (std::vector<bool>{false}));
  // The reset means the graphics context was lost, and the app is told even before it is in front
  // again.
  pump.handle(event(SDL_RENDER_DEVICE_RESET));
  pump.handle(event(SDL_APP_DIDENTERFOREGROUND));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_EQ(lowMemory, 1);
  EXPECT_EQ(contextLost, 1);
}

TEST_F(PumpTest, GamepadSticksButtonsAndTriggersFollowTheBindings) {
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 raw;
    const char* name;
    float expected;
  };
  // The rows run in order on one pump and sticks keep their last value, so the left stick is still
  // pushed after the table. At -20000 the share is 0.610; less the dead zone of 0.25 and divided
  // by 0.75 that gives about -0.480, so movement starts from 0 at the zone's edge. 5000 is 0.153
  // and stays at 0.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, 5000, "Horizontal", 0.0f},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTX, -20000, "Horizontal", -(20000.0f / 32767.0f - 0.25f) / 0.75f},
      {SDL_CONTROLLER_AXIS_LEFTY, -32767, "Vertical", 1.0f},    // stick up is forward
      {SDL_CONTROLLER_AXIS_RIGHTX, 20000, "ExcvatorBody", 1.0f},  // digital: exactly 1
      {SDL_CONTROLLER_AXIS_RIGHTY, 20000, "ExcvatorForeArm", -1.0f},  // stick down: the crane's boom down
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000, "ropeup", 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, "ropeup", 0.0f},
  };
  for (const Case& c : cases) {
    pump.handle(padAxis(c.axis, c.raw));
    frame();
    EXPECT_NEAR(input.axis(c.name), c.expected, 1e-5f) << c.name << " " << c.raw;
  }
  pump.handle(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  pump.handle(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP));
  frame();
  // The A button acts as the Return key, while the d-pad drives an axis.
  EXPECT_TRUE(input.keyDown(Key::Return));
  EXPECT_EQ(input.axis("ExcvatorArm"), 1.0f);
  SDL_Event removed = event(SDL_CONTROLLERDEVICEREMOVED);
  // The other pad events here carry a which of 0, yet removing device 42 still lets go of
  // everything the pad held.
  removed.cdevice.which = 42;
  pump.handle(removed);
  frame();
  EXPECT_TRUE(input.keyUp(Key::Return));
  EXPECT_EQ(input.axis("ExcvatorArm"), 0.0f);
  // Vertical was still at 1 from the stick's row in the table, so this shows that sticks are reset
  // along with buttons.
  EXPECT_EQ(input.axis("Vertical"), 0.0f);
}

TEST_F(PumpTest, TheDpadAndTheLeftStickStepTheUiFocusOncePerPush) {
  using Steps = std::vector<FocusStep>;
  pump.handle(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  pump.handle(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  pump.handle(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP));
  frame();
  // Both pushes fall in one frame and keep their order; a release adds no step.
  EXPECT_EQ(input.focusSteps(), (Steps{FocusStep::Right, FocusStep::Up}));
  frame();
  // A step lasts one frame, so one push does not move the focus again.
  EXPECT_TRUE(input.focusSteps().empty());
  // The stick steps as it passes half way, not again while it stays out or wobbles there, and
  // again once it came back near the centre. Pushed down (SDL's +y) it steps down.
  for (Sint16 raw : {8000, 20000, 32767, 14000, 20000}) pump.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTY, raw));
  frame();
  // 8000 is 0.24 and too little; 20000 is 0.61 and steps. 14000 is 0.43, below half way but not
  // near the centre, so the next 20000 does not step again.
  EXPECT_EQ(input.focusSteps(), (Steps{FocusStep::Down}));
  // 3000 and 0 are near enough to the centre to arm the stick again, so 30000 steps down and
  // -30000 steps up. The left-right axis keeps its own state and adds Left.
  for (Sint16 raw : {3000, 30000, 0, -30000}) pump.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTY, raw));
  pump.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000));
  frame();
  EXPECT_EQ(input.focusSteps(), (Steps{FocusStep::Down, FocusStep::Up, FocusStep::Left}));
}

// What stays pushed holds its step, for the UI to repeat: the d-pad while down, the stick until
// it comes back near the centre (past the mark where it would step again).
TEST_F(PumpTest, TheDpadAndTheLeftStickHoldTheirStepWhilePushed) {
  // Lists held steps in a fixed order, Up, Down, Left, Right, and not in the order they were
  // pushed. No frame() is needed before it.
  auto held = [&] {
    std::vector<FocusStep> out;
    for (FocusStep s : {FocusStep::Up, FocusStep::Down, FocusStep::Left, FocusStep::Right})
      if (input.focusHeld(s)) out.push_back(s);
    return out;
  };
  using Steps = std::vector<FocusStep>;
  pump.handle(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  EXPECT_EQ(held(), (Steps{FocusStep::Right}));
  pump.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000));  // the stick the same way: still one step held
  // The d-pad lets go but the stick still holds Right, so the step stays held until both have let
  // go.
  pump.handle(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  EXPECT_EQ(held(), (Steps{FocusStep::Right}));
  pump.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 14000));  // between the marks: still out
  EXPECT_EQ(held(), (Steps{FocusStep::Right}));
  // No value near the centre comes in between, yet Right must be dropped as Left takes over.
  pump.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTX, -30000));  // across to the other side
  EXPECT_EQ(held(), (Steps{FocusStep::Left}));
  pump.handle(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000));
  EXPECT_TRUE(held().empty());
  pump.handle(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP));
  pump.releaseAll();  // the window lost the focus
  EXPECT_TRUE(held().empty());
}

TEST_F(PumpTest, WheelAndPinchZoomUnlessAFingerIsOnAControl) {
  SDL_Event wheel = event(SDL_MOUSEWHEEL);
  // Two notches one way, then one with the flipped flag, which turns its sign: 2 - 1 = 1 for the
  // frame.
  wheel.wheel.y = 2;
  pump.handle(wheel);
  wheel.wheel.y = 1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  pump.handle(wheel);
  frame();
  EXPECT_FLOAT_EQ(input.zoomThisFrame(), 1.0f);

  bool onUi = false;
  // Captures onUi by reference, so the test can change the answer while the same fingers stay
  // down.
  pump.pointerOnUi = [&](std::int64_t) { return onUi; };
  pump.handle(finger(SDL_FINGERDOWN, 0, 0.2f, 0.5f));
  pump.handle(finger(SDL_FINGERDOWN, 1, 0.8f, 0.5f));
  SDL_Event pinch = event(SDL_MULTIGESTURE);
  // The change in finger distance, as a share of the window, is multiplied by ten: 0.05 zooms by
  // 0.5.
  pinch.mgesture.dDist = 0.05f;
  pump.handle(pinch);
  frame();
  EXPECT_FLOAT_EQ(input.zoomThisFrame(), 0.5f);
  // The fingers went down before this changed, so the pump must ask at the time of the pinch and
  // not remember the answer from the press.
  onUi = true;  // steering with one finger, accelerating with the other
  pump.handle(pinch);
  frame();
  EXPECT_EQ(input.zoomThisFrame(), 0.0f);
}

TEST_F(PumpTest, QuitRequestsReachTheApp) {
  int quits = 0;
  pump.onQuit = [&] { ++quits; };
  pump.handle(event(SDL_QUIT));
  pump.handle(event(SDL_APP_TERMINATING));
  // Closing the window and the system ending the app each call onQuit, at once and without a
  // frame.
  EXPECT_EQ(quits, 2);
}

}  // namespace
}  // namespace engine
