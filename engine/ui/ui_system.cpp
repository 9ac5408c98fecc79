/*
 * Turns the active canvas trees into a flat list of nodes with pixel rectangles, and uses that
 * list for hit tests, pointer capture, button focus, shortcuts and drawing. layout() refreshes the
 * kept nodes while the tree version and root canvases are unchanged, and walks the trees again
 * otherwise. dirty_ marks the list stale, and ensureLayout() lays out only when it is set or the
 * version has moved. beginFrame() settles pointers before focus and keys; fill() lays out once
 * more and draws. Parents stand before their children, so forward order is paint order and
 * backward order is hit order.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/log.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/focus_navigation.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

namespace engine::ui {

namespace {

// The climb starts at the parent, so a canvas does not count itself. Whether the canvas above is
// enabled is not asked here; walk() deals with that for nested canvases.
bool hasCanvasAbove(const GameObject& go) {
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
    if (t->gameObject().getComponent<Canvas>()) return true;
  }
  return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
  // Canvases that woke before the system was added.
  for (Canvas* c : world.findObjectsOfType<Canvas>(true)) registerCanvas(*c);
}

Vec2 UiSystem::screenSize() const {
  if (const auto* list = world_.get<UiDrawList>()) return list->screenSize;
  return screenSize_;
}

void UiSystem::registerCanvas(Canvas& canvas) {
  for (const auto& c : canvases_) {
    // The constructor and a canvas may both register the same one. A second entry would make it a
    // root twice, and its tree would be laid out and drawn twice.
    if (c.get() == &canvas) return;
  }
  canvases_.emplace_back(canvas);
  dirty_ = true;
}

namespace {

// The bits combine: an Image is also a Graphic, so its kind is 1 + 64 = 65. scan() tests the bits
// one by one, and drawNode() uses the last three to choose how to draw.
enum KindBits : unsigned {
  kIsGraphic = 1u << 0,
  kIsRect = 1u << 1,
  kIsGroup = 1u << 2,
  kIsCanvas = 1u << 3,
  kIsSlider = 1u << 4,
  kIsButton = 1u << 5,
  kIsImage = 1u << 6,
  kIsRawImage = 1u << 7,
  kIsText = 1u << 8,
};

// What a component type is to the layout, worked out once per type: casts cost a string
// comparison per step here, and the layout looks at every UI component every frame.
unsigned kindOf(Component& c) {
  static std::vector<std::pair<const std::type_info*, unsigned>> cache;
  const std::type_info* type = &typeid(c);
  for (const auto& [t, kind] : cache) {
    if (t == type) return kind;
  }
  // A type that matches nothing is cached as 0 too, so scan() can skip its later components
  // without casting again. The casts also match derived classes, so a subclass of Image counts as
  // an Image.
  unsigned kind = 0;
  if (dynamic_cast<Graphic*>(&c)) kind |= kIsGraphic;
  if (dynamic_cast<RectTransform*>(&c)) kind |= kIsRect;
  if (dynamic_cast<CanvasGroup*>(&c)) kind |= kIsGroup;
  if (dynamic_cast<Canvas*>(&c)) kind |= kIsCanvas;
  if (dynamic_cast<Slider*>(&c)) kind |= kIsSlider;
  if (dynamic_cast<Button*>(&c)) kind |= kIsButton;
  if (dynamic_cast<Image*>(&c)) kind |= kIsImage;
  if (dynamic_cast<RawImage*>(&c)) kind |= kIsRawImage;
  if (dynamic_cast<Text*>(&c)) kind |= kIsText;
  cache.emplace_back(type, kind);
  return kind;
}

}  // namespace

// Appends the object's graphics to graphics_ in one unbroken run and keeps the run as indexes,
// which stay valid when the vector grows. With three graphics already listed and two on this
// object, the run is 3 to 5, end excluded.
UiSystem::Parts UiSystem::scan(GameObject& go) {
  Parts parts;
  parts.graphicsBegin = static_cast<int>(graphics_.size());
  for (const auto& c : go.components()) {
    Component* comp = c.get();
    if (comp->destroyRequested()) continue;
    const unsigned kind = kindOf(*comp);
    if (kind == 0) continue;
    if (kind & kIsGraphic) graphics_.push_back({static_cast<Graphic*>(comp), kind});
    // Of rect, group, canvas and slider the first on the object wins, while graphics and buttons
    // are all kept. The static_cast relies on kindOf() having proved the type.
    if ((kind & kIsRect) && !parts.rect) parts.rect = static_cast<RectTransform*>(comp);
    if ((kind & kIsGroup) && !parts.group) parts.group = static_cast<CanvasGroup*>(comp);
    if ((kind & kIsCanvas) && !parts.canvas) parts.canvas = static_cast<Canvas*>(comp);
    if ((kind & kIsSlider) && !parts.slider) parts.slider = static_cast<Slider*>(comp);
    if (kind & kIsButton) buttons_.push_back(static_cast<Button*>(comp));
  }
  parts.graphicsEnd = static_cast<int>(graphics_.size());
  return parts;
}

// Reads the live flags of the graphics, so switching raycastTarget or a graphic takes effect at
// the next refresh() without a new walk.
bool UiSystem::catchesPointers(const Parts& parts) const {
  for (int gi = parts.graphicsBegin; gi < parts.graphicsEnd; ++gi) {
    const Graphic* g = graphics_[static_cast<std::size_t>(gi)].graphic;
    if (g->raycastTarget && g->isActiveAndEnabled()) return true;
  }
  return false;
}

int UiSystem::addNode(GameObject& go, int parent, const Parts& parts) {
  Node n;
  n.object = &go;
  n.parent = parent;
  n.parts = parts;
  const int index = static_cast<int>(nodes_.size());
  // The node goes into the list before it is placed: place() holds a reference to the parent
  // inside nodes_, which a later push could invalidate. Callers get an index for the same reason.
  nodes_.push_back(n);
  place(nodes_.back());
  return index;
}

// Works out a node's mapping, screen rectangle and inherited flags from its parent, which must
// have been placed already in this pass.
void UiSystem::place(Node& n) {
  n.hittable = catchesPointers(n.parts);
  if (n.parent < 0) {
    // A root canvas fills the screen in its own units, whatever its RectTransform says.
    const Vec2 screen = screenSize();
    // On a 1920 x 1080 screen with 1.5 pixels per unit, the root is 1280 x 720 units with scale
    // 1.5 and offset 0.
    const float ppu = n.parts.canvas->pixelsPerUnit(screen);
    n.rect = Rect{Vec2(0.0f), screen / ppu};
    n.scale = Vec2(ppu);
    n.offset = Vec2(0.0f);
    n.alpha = 1.0f;
    n.interactable = true;
    n.blocksRaycasts = true;
  } else {
    const Node& p = nodes_[static_cast<std::size_t>(n.parent)];
    // An object without a RectTransform keeps these copies unchanged, so its children are laid out
    // in the grandparent's rectangle and its own local scale is not applied.
    n.rect = p.rect;
    n.scale = p.scale;
    n.offset = p.offset;
    n.alpha = p.alpha;
    n.interactable = p.interactable;
    n.blocksRaycasts = p.blocksRaycasts;
    if (const RectTransform* rt = n.parts.rect) {
      n.rect = rt->rectIn(p.rect);
      // Local scale about the pivot: p' = pivot + (p - pivot) * s, then the parent's mapping.
      const Vec3 s3 = n.object->transform().localScale();
      const Vec2 s{s3.x, s3.y};
      const Vec2 pivot = n.rect.min + n.rect.size * rt->pivot;
      // The offset keeps the pivot where the parent's mapping puts it. With pivot 100, s 2, parent
      // scale 1.5 and parent offset 10, the scale is 3 and the offset 10 - 150 = -140; the pivot
      // lands on 300 - 140 = 160, the same as 100 * 1.5 + 10.
      n.scale = p.scale * s;
      n.offset = p.offset + pivot * (Vec2(1.0f) - s) * p.scale;
    }
  }
  const Vec2 a = n.rect.min * n.scale + n.offset;
  const Vec2 b = n.rect.max() * n.scale + n.offset;
  // A negative scale swaps the corners, so they are put in order again. Edges 10 and 30 at scale
  // -1 map to -10 and -30, giving a minimum of -30 and a size of 20.
  n.screen.min = glm::min(a, b);
  n.screen.size = glm::abs(b - a);
  // Groups add up down the tree: alpha 0.5 under alpha 0.5 gives 0.25, and a group can switch
  // interactable or blocksRaycasts off but not back on below an ancestor that cleared them. This
  // applies to root canvases as well.
  if (const CanvasGroup* g = n.parts.group; g && g->enabled()) {
    n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    n.interactable = n.interactable && g->interactable;
    n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
  }
}

void UiSystem::walk(GameObject& go, int parent) {
  if (!go.activeInHierarchy()) return;
  // scan() appends to both lists before it is known whether the subtree counts. The old lengths
  // let a disabled canvas take its entries out again.
  const std::size_t graphicsBefore = graphics_.size();
  const std::size_t buttonsBefore = buttons_.size();
  const Parts parts = scan(go);
  // A canvas inside a canvas is part of it, but switching it off still hides its subtree.
  if (parts.canvas && !parts.canvas->enabled()) {
    graphics_.resize(graphicsBefore);
    buttons_.resize(buttonsBefore);
    return;
  }
  // Runs before this node and its children are placed, so field changes it makes to them are
  // picked up in the same pass.
  if (parts.slider) parts.slider->updateVisuals();
  const int index = addNode(go, parent, parts);
  for (Transform* child : go.transform().children()) walk(child->gameObject(), index);
}

std::vector<Canvas*> UiSystem::rootCanvases() {
  // Drops canvases that are gone, so the loop below can use each reference without testing it.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> roots;
  for (const auto& c : canvases_) {
    if (c->isActiveAndEnabled() && !hasCanvasAbove(c->gameObject())) roots.push_back(c.get());
  }
  // This order decides both painting and hits, as hitNode() reads the list backwards. The
  // tie-break by order() keeps equal sorting orders in a fixed sequence, so the result can be
  // compared with builtRoots_.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->order() < b->order();
  });
  return roots;
}

// The three lists are cleared together because the nodes hold index ranges into graphics_; keeping
// one of them would leave ranges pointing at the wrong entries.
void UiSystem::rebuild(const std::vector<Canvas*>& roots) {
  nodes_.clear();
  graphics_.clear();
  buttons_.clear();
  for (Canvas* canvas : roots) {
    GameObject& go = canvas->gameObject();
    const int index = addNode(go, -1, scan(go));
    for (Transform* child : go.transform().children()) walk(child->gameObject(), index);
  }
}

void UiSystem::refresh() {
  // Parents come before their children in the list, so one pass in order places everything.
  for (Node& n : nodes_) {
    // walk() does not see the root object itself, so a slider there is not updated on a rebuild;
    // the parent test keeps refresh() to the same rule.
    if (n.parent >= 0 && n.parts.slider) n.parts.slider->updateVisuals();
    place(n);
  }
}

// Filled again on each layout, so a shortcut given to a button or taken from it counts even when
// the tree has kept its shape.
void UiSystem::collectShortcuts() {
  shortcutButtons_.clear();
  for (Button* b : buttons_) {
    if (b->hasShortcut()) shortcutButtons_.emplace_back(*b);
  }
}

void UiSystem::layout() {
  dirty_ = false;
  const std::vector<Canvas*> roots = rootCanvases();
  const std::uint64_t version = world_.structureVersion();
  // The roots are compared as well as the version, since a new sortingOrder reorders them and the
  // node list must follow.
  if (version == builtVersion_ && roots == builtRoots_) {
    refresh();
  } else {
    rebuild(roots);
  }
  if (world_.structureVersion() != version) rebuild(roots);  // a slider's visuals changed the tree
  // Read again rather than taken from the start of the method: if a slider moved the version on,
  // storing the old one would make each ensureLayout() lay out again.
  builtVersion_ = world_.structureVersion();
  builtRoots_ = roots;
  collectShortcuts();
}

// Does not lay out, so callers must have the list up to date. The pointer is good only until the
// next layout, which may refill nodes_.
const UiSystem::Node* UiSystem::nodeFor(const GameObject& object) const {
  // Asked a few times a frame at most; a scan of a few hundred nodes beats keeping a map.
  for (const Node& n : nodes_) {
    if (n.object == &object) return &n;
  }
  return nullptr;
}

std::optional<Rect> UiSystem::screenRect(const GameObject& object) {
  dirty_ = true;  // asked from outside the frame's walk: the tree may have changed since
  ensureLayout();
  const Node* n = nodeFor(object);
  if (!n) return std::nullopt;
  return n->screen;
}

// Gives the node's whole mapping scale, local scales of the object and its ancestors included, so
// the axes can differ and a mirrored axis is negative.
std::optional<Vec2> UiSystem::pixelsPerUnit(const GameObject& object) {
  dirty_ = true;
  ensureLayout();
  const Node* n = nodeFor(object);
  if (!n) return std::nullopt;
  return n->scale;
}

// Returns an index into nodes_, valid until the next layout, or -1. Going backwards lets a child
// win over its parent and a later canvas over an earlier one.
int UiSystem::hitNode(Vec2 pixel) {
  ensureLayout();
  for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
    const Node& n = nodes_[static_cast<std::size_t>(i)];
    // A subtree faded out entirely by its canvas groups is hidden: it is not touchable either.
    if (n.hittable && n.blocksRaycasts && n.alpha > 0.0f && n.screen.contains(pixel)) return i;
  }
  return -1;
}

GameObject* UiSystem::raycast(Vec2 pixel) {
  dirty_ = true;
  const int i = hitNode(pixel);
  return i < 0 ? nullptr : nodes_[static_cast<std::size_t>(i)].object;
}

// Climbs from the hit node, so a press on a label inside a button finds the button. A disabled
// control is passed over, but one that is merely not interactable ends the search and accepts()
// then refuses it.
UiControl* UiSystem::controlOf(int node) {
  for (int i = node; i >= 0; i = nodes_[static_cast<std::size_t>(i)].parent) {
    for (UiControl* c : nodes_[static_cast<std::size_t>(i)].object->getComponents<UiControl>()) {
      if (c->isActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}

UiControl* UiSystem::controlAt(Vec2 pixel) {
  dirty_ = true;
  const int node = hitNode(pixel);
  if (node < 0) return nullptr;
  UiControl* c = controlOf(node);
  // When the nearest control refuses presses the answer is nullptr; nothing behind or above it is
  // tried.
  return c && accepts(*c) ? c : nullptr;
}

bool UiSystem::accepts(const UiControl& control) {
  if (!control.alive() || !control.isActiveAndEnabled() || !control.interactable) return false;
  ensureLayout();
  const Node* n = nodeFor(control.gameObject());
  if (!n) return false;  // not under an enabled canvas
  // The node's flag already includes the groups of all its ancestors, so one test covers the whole
  // chain.
  if (!n->interactable) return false;
  // A control whose own Image is switched off takes no presses, while one without an Image passes.
  if (const auto* img = control.gameObject().getComponent<Image>(); img && !img->isActiveAndEnabled()) return false;
  return true;
}

// The entry is written when the pointer goes down and erased when it comes up, so an unknown id
// answers false. It is true even when the graphic hit has no control.
bool UiSystem::pointerOnUi(std::int64_t pointerId) const {
  auto it = onUi_.find(pointerId);
  return it != onUi_.end() && it->second;
}

void UiSystem::cancel(std::int64_t id) {
  auto it = held_.find(id);
  if (it == held_.end()) return;
  Ref<UiControl> control = it->second;
  // Erased before the control is told, so a handler that comes back into cancel() or releaseAll()
  // does not find this pointer again.
  held_.erase(it);
  if (control) control->pointerCancel(id);
  dirty_ = true;
}

// The loop ends because each cancel() removes its entry before calling out. The id is passed by
// value, so it outlives the map entry it was read from.
void UiSystem::releaseAll() {
  while (!held_.empty()) cancel(held_.begin()->first);
  onUi_.clear();
  downAt_.clear();
}

void UiSystem::handlePointer(const PointerEvent& e) {
  const UiPointer p{e.pointerId, e.position, this};
  switch (e.phase) {
    case PointerEvent::Phase::Down: {
      cancel(e.pointerId);  // a down without an up in between: the old press is over
      const int node = hitNode(e.position);
      onUi_[e.pointerId] = node >= 0;
      if (node < 0) return;
      UiControl* c = controlOf(node);
      if (!c || !accepts(*c)) return;  // the graphic swallows the press
      // Recorded before pointerDown(), so a handler that calls releaseAll() lets go of this press
      // too.
      held_[e.pointerId] = Ref<UiControl>(c);
      c->pointerDown(p);
      dirty_ = true;
      return;
    }
    // No hit test here: the control that took the pointer goes on getting its moves wherever it
    // travels.
    case PointerEvent::Phase::Move: {
      auto it = held_.find(e.pointerId);
      if (it == held_.end()) return;
      if (UiControl* c = it->second.get()) {
        c->pointerDrag(p);
        dirty_ = true;
      }
      return;
    }
    case PointerEvent::Phase::Up: {
      onUi_.erase(e.pointerId);
      auto it = held_.find(e.pointerId);
      if (it == held_.end()) return;
      Ref<UiControl> control = it->second;
      // The hold ends before pointerUp() runs, so a handler that releases all pointers does not
      // also cancel the press being finished.
      held_.erase(it);
      if (!control) return;
      // A press that began on one button and ends on another gives false, as does a control that
      // has been covered or switched off meanwhile.
      const bool over = controlAt(e.position) == control.get();
      control->pointerUp(p, over);
      dirty_ = true;
      return;
    }
  }
}

void UiSystem::beginFrame(World& world) {
  // Fields such as alpha or positions can change without moving the tree version, so the first
  // query of the frame must lay out afresh.
  dirty_ = true;
  // A control switched off since the last frame lets go of its pointers.
  std::vector<std::int64_t> lost;
  for (const auto& [id, control] : held_) {
    // The ids are collected first because cancel() erases from held_, which this loop is iterating
    // over.
    if (!control || !accepts(*control)) lost.push_back(id);
  }
  for (std::int64_t id : lost) cancel(id);

  const float height = screenSize().y;
  std::vector<Gui::Click> clicks;
  for (const PointerEvent& e : world.input().pointerEvents()) {
    // Pointer events have y up and the GUI pass has y down: on a 720 pixel high screen, y 700
    // becomes 20.
    const Vec2 topLeft{e.position.x, height - e.position.y};
    if (e.phase == PointerEvent::Phase::Down) {
      downAt_[e.pointerId] = topLeft;
      ringShown_ = false;
    } else if (e.phase == PointerEvent::Phase::Up) {
      // An up whose down was not recorded, for instance after releaseAll(), makes no GUI click.
      if (auto it = downAt_.find(e.pointerId); it != downAt_.end()) {
        clicks.push_back({it->second, topLeft});
        downAt_.erase(it);
      }
    }
    handlePointer(e);
  }
  std::vector<Vec2> heldAt;
  // The GUI pass is given the point where each pointer went down, not where it has moved to since.
  for (const auto& [id, at] : downAt_) heldAt.push_back(at);
  gui_.beginFrame(std::move(clicks), std::move(heldAt));

  ensureLayout();
  // Taken after the pointer handlers, which may have opened or closed panels. The focus is settled
  // on this list before it is moved, and moved before Return is read, so Return presses the button
  // the focus has just reached.
  const std::vector<Button*> now = focusableButtons();
  updateFocus(now);
  moveFocus(world, now);
  bool returnUsed = false;
  if (world.input().keyDown(Key::Return) && focus_) {
    focus_->click();
    returnUsed = true;
    dirty_ = true;
  }
  pressShortcuts(world, returnUsed);
}

Button* UiSystem::focused() const { return focus_.get(); }

// Nothing is checked here; if the button cannot take the focus, the next updateFocus() replaces
// it.
void UiSystem::setFocus(Button& button) { focus_ = Ref<Button>(&button); }

bool UiSystem::reachable(const Button& button) {
  const Node* n = nodeFor(button.gameObject());
  if (!n || n->alpha <= 0.0f) return false;
  const int hit = hitNode(n->screen.center());
  // The hit must climb back to this very button, so its own label or image at the centre counts,
  // while a panel over it does not.
  return hit >= 0 && controlOf(hit) == &button && accepts(button);
}

std::vector<Button*> UiSystem::focusableButtons() {
  std::vector<Button*> out;
  const std::vector<Button*> all = buttons_;  // reachable() may lay out again
  for (Button* b : all) {
    if (b->navigable && reachable(*b)) out.push_back(b);
  }
  return out;
}

namespace {

std::vector<Rect> rectsOf(const std::vector<Button*>& buttons, const std::function<std::optional<Rect>(Button&)>& rectOf) {
  std::vector<Rect> rects;
  // A missing rectangle becomes an empty one, so that indexes into the result still match the
  // button list.
  for (Button* b : buttons) rects.push_back(rectOf(*b).value_or(Rect{}));
  return rects;
}

}  // namespace

void UiSystem::updateFocus(const std::vector<Button*>& now) {
  auto rectOf = [this](Button& b) -> std::optional<Rect> {
    const Node* n = nodeFor(b.gameObject());
    return n ? std::optional<Rect>(n->screen) : std::nullopt;
  };
  std::vector<Button*> appeared;
  for (Button* b : now) {
    // Compared with last frame's list, so a button that was covered and is now free counts as new.
    // In the first frame the list is empty and all buttons count as new.
    const bool before = std::any_of(focusable_.begin(), focusable_.end(), [b](const Ref<Button>& r) { return r.get() == b; });
    if (!before) appeared.push_back(b);
  }
  focusable_.clear();
  for (Button* b : now) focusable_.emplace_back(*b);

  // The first of a list in reading order, marked ones only when asked.
  auto firstOf = [&](const std::vector<Button*>& list, bool markedOnly) -> Button* {
    std::vector<Button*> pool;
    for (Button* b : list) {
      if (!markedOnly || b->focusFirst) pool.push_back(b);
    }
    if (pool.empty()) return nullptr;
    // readingOrder() gives indexes into the pool, and the test above ensures there is a first one.
    return pool[static_cast<std::size_t>(readingOrder(rectsOf(pool, rectOf)).front())];
  };
  if (Button* main = firstOf(appeared, true)) {
    focus_ = Ref<Button>(main);
    return;
  }
  const bool focusHeld = focus_ && std::find(now.begin(), now.end(), focus_.get()) != now.end();
  if (focusHeld) return;
  Button* next = firstOf(now, true);
  if (!next) next = firstOf(appeared, false);
  if (!next) next = firstOf(now, false);
  focus_ = next ? Ref<Button>(next) : Ref<Button>();
}

namespace {

// One direction's state for this frame, with keyboard and pad merged, and the move to repeat while
// it is held.
struct HeldMove {
  bool pressed = false;
  bool held = false;
  FocusMove move = FocusMove::Up;
};

}  // namespace

void UiSystem::moveFocus(World& world, const std::vector<Button*>& now) {
  const Input& input = world.input();
  std::vector<FocusMove> moves;
  auto key = [&](Key k, FocusMove m) {
    if (input.keyDown(k)) moves.push_back(m);
  };
  key(Key::UpArrow, FocusMove::Up);
  key(Key::DownArrow, FocusMove::Down);
  key(Key::LeftArrow, FocusMove::Left);
  key(Key::RightArrow, FocusMove::Right);
  if (input.keyDown(Key::Tab)) {
    moves.push_back(input.key(Key::LeftShift) || input.key(Key::RightShift) ? FocusMove::Previous : FocusMove::Next);
  }
  for (FocusStep step : input.focusSteps()) {
    switch (step) {
      case FocusStep::Up: moves.push_back(FocusMove::Up); break;
      case FocusStep::Down: moves.push_back(FocusMove::Down); break;
      case FocusStep::Left: moves.push_back(FocusMove::Left); break;
      case FocusStep::Right: moves.push_back(FocusMove::Right); break;
    }
  }
  // A direction pressed and held on any device goes on stepping.
  const double dt = world.time().unscaledDeltaTime;
  const bool back = input.key(Key::LeftShift) || input.key(Key::RightShift);
  auto stepped = [&](FocusStep s) {
    return std::find(input.focusSteps().begin(), input.focusSteps().end(), s) != input.focusSteps().end();
  };
  auto direction = [&](Key k, FocusStep s, FocusMove m) {
    return HeldMove{input.keyDown(k) || stepped(s), input.key(k) || input.focusHeld(s), m};
  };
  const HeldMove held[] = {
      direction(Key::UpArrow, FocusStep::Up, FocusMove::Up),
      direction(Key::DownArrow, FocusStep::Down, FocusMove::Down),
      direction(Key::LeftArrow, FocusStep::Left, FocusMove::Left),
      direction(Key::RightArrow, FocusStep::Right, FocusMove::Right),
      {input.keyDown(Key::Tab), input.key(Key::Tab), back ? FocusMove::Previous : FocusMove::Next},
  };
  // Timers and directions are paired by index, so held must keep the order of repeats_ as well as
  // its length.
  static_assert(std::size(held) == std::tuple_size_v<decltype(repeats_)>);
  for (std::size_t i = 0; i < std::size(held); ++i) {
    if (now.empty()) {
      // With nothing to focus the timers start over, so time spent holding a key now does not
      // count once buttons appear.
      repeats_[i].reset();
      continue;
    }
    // One update can owe several steps, and each is queued as a move of its own.
    for (int n = repeats_[i].update(held[i].pressed, held[i].held, dt); n > 0; --n) moves.push_back(held[i].move);
  }
  if (moves.empty() || now.empty()) return;
  // Only the first queued move is spent on showing the ring: with two moves queued, the second
  // already moves the focus.
  std::size_t first = 0;
  if (!ringShown_) {
    // The first step after pointer use only shows where the focus is.
    ringShown_ = true;
    first = 1;
  }
  std::vector<Rect> rects;
  // Relies on each button still having a node: reachable() found one, and neither updateFocus()
  // nor this method lays out again.
  for (Button* b : now) rects.push_back(nodeFor(b->gameObject())->screen);
  for (std::size_t i = first; i < moves.size(); ++i) {
    // Looked up anew for each move, because the previous one may have changed the focus. A focus
    // outside the list starts from -1, and a negative target leaves it where it is.
    const auto at = std::find(now.begin(), now.end(), focus_.get());
    const int from = at == now.end() ? -1 : static_cast<int>(at - now.begin());
    const int to = focusTarget(rects, from, moves[i]);
    if (to >= 0) focus_ = Ref<Button>(now[static_cast<std::size_t>(to)]);
  }
}

void UiSystem::pressShortcuts(World& world, bool returnUsed) {
  // Shortcut keys press a button only where a finger at its centre would reach it, and each
  // key-down presses one button: the topmost (the last laid out) of those that answer it.
  ensureLayout();
  // A copy, because screenRect() and controlAt() below lay out again and refill shortcutButtons_.
  // References are kept since a click may destroy buttons further down the list.
  const std::vector<Ref<Button>> shortcuts = shortcutButtons_;
  std::vector<Key> used;
  if (returnUsed) used.push_back(Key::Return);
  for (auto it = shortcuts.rbegin(); it != shortcuts.rend(); ++it) {
    const Ref<Button>& b = *it;
    if (!b) continue;
    std::vector<Key> keys{b->shortcut};
    keys.insert(keys.end(), b->moreShortcuts.begin(), b->moreShortcuts.end());
    for (Key k : keys) {
      if (k == Key::None || !world.input().keyDown(k)) continue;
      if (std::find(used.begin(), used.end(), k) != used.end()) continue;
      auto rect = screenRect(b->gameObject());
      // The button is tested again because the layout inside screenRect() has run since the first
      // test.
      if (!b || !rect || controlAt(rect->center()) != b.get()) continue;
      used.push_back(k);
      b->click();
      dirty_ = true;
      // One click per button even if two of its keys went down together; the second key is not
      // marked as used and stays free for a button below.
      break;
    }
  }
}

void UiSystem::afterGui(World& world) {
  if (auto* list = world.get<UiDrawList>()) fill(*list);
}

namespace {

UiRect toDrawRect(const Rect& r, float screenHeight) {
  // The draw list wants the top edge measured from the top: with height 720, min.y 100 and size.y
  // 50, y becomes 570.
  return UiRect{r.min.x, screenHeight - r.min.y - r.size.y, r.size.x, r.size.y};
}

UiFillMethod drawFill(FillMethod m) {
  switch (m) {
    case FillMethod::Horizontal: return UiFillMethod::Horizontal;
    case FillMethod::Vertical: return UiFillMethod::Vertical;
    case FillMethod::Radial360: return UiFillMethod::Radial360;
  }
  return UiFillMethod::None;
}

}  // namespace

void UiSystem::drawNode(const Node& n, UiDrawList& list) const {
  if (n.alpha <= 0.0f || n.screen.size.x <= 0.0f || n.screen.size.y <= 0.0f) return;
  const float h = screenSize().y;
  const UiRect rect = toDrawRect(n.screen, h);
  for (int gi = n.parts.graphicsBegin; gi < n.parts.graphicsEnd; ++gi) {
    // The kind kept by scan() picks the cast, while colour and enabled state are read live, so
    // they show without a rebuild.
    const auto [g, kind] = graphics_[static_cast<std::size_t>(gi)];
    if (!g->isActiveAndEnabled()) continue;
    Color color = g->color;
    color.a *= n.alpha;
    if (color.a <= 0.0f) continue;
    if (kind & kIsImage) {
      const auto* img = static_cast<const Image*>(g);
      UiQuad q;
      q.rect = rect;
      q.color = color;
      if (const Sprite* s = img->sprite.get()) {
        q.texture = s->texture;
        q.uv = s->uvRect();
        if (img->type == ImageType::Sliced) {
          q.border = s->border;
          // Borders follow the vertical scale only; the absolute value keeps them positive on a
          // mirrored node.
          q.borderScale = std::abs(n.scale.y);
        }
      }
      if (img->type == ImageType::Filled) {
        q.fill = drawFill(img->fillMethod);
        q.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
        q.fillOrigin = img->fillOrigin;
        q.fillClockwise = img->fillClockwise;
        // An empty fill adds no quad at all, and the loop goes on to the next graphic.
        if (q.fillAmount <= 0.0f) continue;
      }
      list.add(std::move(q));
    } else if (kind & kIsRawImage) {
      const auto* raw = static_cast<const RawImage*>(g);
      UiQuad q;
      q.rect = rect;
      q.color = color;
      q.texture = raw->texture.shared();
      q.uv = raw->uvRect;
      list.add(std::move(q));
    } else if (kind & kIsText) {
      const auto* text = static_cast<const Text*>(g);
      if (text->text.empty()) continue;
      UiText t;
      t.text = text->text;
      t.font = text->font;
      // Size 14 at scale 1.5 becomes 21 pixels. At scale 0.01 it would round to 0, so it is held
      // at 1.
      t.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * std::abs(n.scale.y))));
      t.bold = text->bold;
      t.color = color;
      t.rect = rect;
      t.align = text->alignment;
      t.wrap = text->wrap;
      t.lineSpacing = text->lineSpacing;
      list.add(std::move(t));
    }
  }
}

void UiSystem::fill(UiDrawList& list) {
  list.clear();
  // Calls layout() directly, not ensureLayout(), so changes made to components since beginFrame()
  // are drawn even if nobody set dirty_.
  layout();
  for (const Node& n : nodes_) drawNode(n, list);
  drawFocusRing(list);
  for (const UiDrawItem& item : gui_.items()) {
    std::visit([&list](const auto& it) { list.add(it); }, item);
  }
}

void UiSystem::drawFocusRing(UiDrawList& list) {
  // Asks whether the button can be reached now, since it may have been covered or closed after the
  // focus was settled.
  if (!ringShown_ || !focus_ || !reachable(*focus_)) return;
  const Node* n = nodeFor(focus_->gameObject());
  if (!n) return;
  // Sized in canvas units so it reads the same on any screen.
  const float unit = std::max(0.5f, std::abs(n->scale.y));
  const float gap = 5.0f * unit;
  const float width = 5.0f * unit;
  // The gap equals the ring's width, so the ring fills the space right up to the button: at scale
  // 2 a button 100 pixels wide gets an outer frame of 120 with bands of 10.
  const Rect r{n->screen.min - Vec2(gap), n->screen.size + Vec2(2.0f * gap)};
  const float h = screenSize().y;
  const UiRect outer = toDrawRect(r, h);
  const Color ring{1.0f, 0.84f, 0.1f, 1.0f};
  const Color shade{0.05f, 0.05f, 0.1f, 0.85f};
  auto frame = [&list](UiRect o, float w, Color c) {
    auto quad = [&list, c](float x, float y, float qw, float qh) {
      UiQuad q;
      q.rect = UiRect{x, y, qw, qh};
      q.color = c;
      list.add(std::move(q));
    };
    quad(o.x, o.y, o.w, w);
    quad(o.x, o.y + o.h - w, o.w, w);
    // The side bands leave out the corners, already painted by the top and bottom ones;
    // overlapping would show darker spots in the translucent shade. A 120 x 60 frame with width 10
    // has sides 40 high.
    quad(o.x, o.y + w, w, o.h - 2.0f * w);
    quad(o.x + o.w - w, o.y + w, w, o.h - 2.0f * w);
  };
  // A dark edge outside the yellow keeps the ring visible on light panels and bright buttons.
  const float edge = 2.0f * unit;
  // Grown by exactly its own width, so the dark band ends where the yellow one begins.
  frame(UiRect{outer.x - edge, outer.y - edge, outer.w + 2.0f * edge, outer.h + 2.0f * edge}, edge, shade);
  frame(outer, width, ring);
}

}  // namespace engine::ui
