#pragma once
// The UI system: lays out every canvas, routes pointers to controls and fills the draw list.
//
// Each frame, after input is applied (beginFrame), pointer events are handled in arrival order:
// a pointer going down is hit-tested from the canvas with the highest sorting order down, and
// within a canvas from the last-drawn graphic back; the first enabled graphic that catches
// pointers wins, and the nearest control at or above it takes the pointer until it goes up.
// Every pointer is tracked on its own, so several fingers hold several controls. Key shortcuts
// of buttons are tried after the pointers; one key-down presses at most one button, the
// topmost that answers it. After OnGUI (afterGui) the canvases are drawn into the world's
// UiDrawList, lowest sorting order first, then the focus ring, then the immediate-mode GUI.
//
// The focus: the buttons a finger could press now (enabled, not covered at their centre) and
// that are `navigable` can hold the keyboard and gamepad focus. Each frame, before the keys:
//   1. a button marked `focusFirst` that has just come up (its panel opened) takes the focus;
//      so does, when the focused button is gone or covered, a marked one or else the first of
//      those that came up, or else the first of all, in reading order;
//   2. the arrow keys, Tab / Shift+Tab and the gamepad's focus steps move it (focus_navigation.h),
//      and go on moving it while held (after a short delay, at a steady rate);
//   3. Return (a gamepad's A) presses the focused button; a Return shortcut acts only when no
//      button has the focus.
// A ring is drawn round the focused button. A pointer going down hides it; the next step by
// key or pad shows it again where the focus is, without moving it.
//
// Layout is in canvas units, y up; the screen is window pixels with the origin at the bottom
// left (as pointer events are), and the draw list gets top-left pixels.

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/focus_navigation.h"
#include "engine/ui/gui.h"
#include "engine/ui/rect_transform.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace engine {
class UiDrawList;
}

namespace engine::ui {

class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class Slider;
class UiControl;

/// Pointer id of presses made by scripts (never a mouse or a finger).
inline constexpr std::int64_t kScriptPointerId = -1000;

class UiSystem : public System {
 public:
  explicit UiSystem(World& world);

  static UiSystem* of(World& world) { return world.get<UiSystem>(); }

  /// The drawable size in pixels: the draw list's when there is one, else setScreenSize's.
  Vec2 screenSize() const;
  void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }

  /// The object's rectangle in window pixels (origin bottom-left), if it is laid out (active,
  /// under an enabled canvas).
  std::optional<Rect> screenRect(const GameObject& object);
  /// Pixels per unit of the frame the object's children are laid out in.
  std::optional<Vec2> pixelsPerUnit(const GameObject& object);
  /// The object of the topmost graphic that catches pointers at a pixel, or nullptr.
  GameObject* raycast(Vec2 pixel);
  /// The control a pointer going down at this pixel would be given (nullptr when none or when
  /// the control does not take presses now).
  UiControl* controlAt(Vec2 pixel);
  /// Whether a control takes presses now (see control.h).
  bool accepts(const UiControl& control);
  /// Whether a pointer that is down went down on the UI (camera rigs ignore those).
  bool pointerOnUi(std::int64_t pointerId) const;
  /// Lets go of every held control (focus lost, scene change).
  void releaseAll();

  /// The button with the keyboard and gamepad focus, or nullptr.
  Button* focused() const;
  /// Gives the focus to a button (it keeps it while it can take it).
  void setFocus(Button& button);
  /// Whether the focus ring is drawn (hidden after pointer use until a key or pad steps).
  bool focusRingShown() const { return ringShown_; }

  Gui& gui() { return gui_; }
  void registerCanvas(Canvas& canvas);

  void beginFrame(World& world) override;
  void afterGui(World& world) override;
  void sceneUnloading(World&) override { releaseAll(); }

  /// Draws the canvases and the GUI pass into a list (afterGui does this with the world's).
  void fill(UiDrawList& list);

 private:
  /// What layout needs of an object's components.
  struct Parts {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Slider* slider = nullptr;
    int graphicsBegin = 0;  // its graphics in graphics_, in component order
    int graphicsEnd = 0;
  };
  struct Node {
    GameObject* object = nullptr;
    int parent = -1;
    Parts parts;          // kept while the tree keeps its shape
    Rect rect;            // in the node's own frame (its parent's units)
    Vec2 scale{1.0f};     // node frame -> pixels: p * scale + offset
    Vec2 offset{0.0f};
    Rect screen;          // pixels, origin bottom-left
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool hittable = false;  // an enabled graphic on it catches pointers
  };
  void layout();
  void ensureLayout() {
    if (dirty_ || world_.structureVersion() != builtVersion_) layout();
  }
  std::vector<Canvas*> rootCanvases();
  void rebuild(const std::vector<Canvas*>& roots);
  void refresh();
  void walk(GameObject& go, int parent);
  Parts scan(GameObject& go);
  bool catchesPointers(const Parts& parts) const;
  int addNode(GameObject& go, int parent, const Parts& parts);
  void place(Node& n);
  void collectShortcuts();
  /// Whether a finger at the button's centre would press it now.
  bool reachable(const Button& button);
  std::vector<Button*> focusableButtons();
  void updateFocus(const std::vector<Button*>& now);
  void moveFocus(World& world, const std::vector<Button*>& now);
  void pressShortcuts(World& world, bool returnUsed);
  void drawFocusRing(UiDrawList& list);
  int hitNode(Vec2 pixel);
  const Node* nodeFor(const GameObject& object) const;
  UiControl* controlOf(int node);
  void handlePointer(const PointerEvent& e);
  void cancel(std::int64_t id);
  void drawNode(const Node& node, UiDrawList& list) const;

  World& world_;
  Vec2 screenSize_{1280.0f, 720.0f};
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Node> nodes_;
  struct DrawnGraphic {
    Graphic* graphic = nullptr;
    unsigned kind = 0;  // what kind of graphic it is, as the layout worked it out
  };
  std::vector<DrawnGraphic> graphics_;
  std::vector<Button*> buttons_;             // every laid-out button, in walk order
  std::vector<Ref<Button>> shortcutButtons_;  // those of them with a shortcut key
  Ref<Button> focus_;
  std::vector<Ref<Button>> focusable_;  // the buttons that could take the focus last frame
  bool ringShown_ = true;
  std::array<FocusRepeat, 5> repeats_;  // Up, Down, Left, Right, Tab held
  bool dirty_ = true;
  // The tree the node list was walked from: while neither changes, a layout only recomputes
  // rectangles, alpha and hit flags from the fields of the components it found.
  std::uint64_t builtVersion_ = ~std::uint64_t{0};
  std::vector<Canvas*> builtRoots_;
  std::map<std::int64_t, Ref<UiControl>> held_;  // the control each pointer that is down holds
  std::map<std::int64_t, bool> onUi_;
  std::map<std::int64_t, Vec2> downAt_;  // top-left pixels, for the GUI pass
  Gui gui_;
};

}  // namespace engine::ui
