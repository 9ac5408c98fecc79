/*
 * Keeps the game objects in a slot table and drives their lifecycle. Registering an object gives
 * it a slot and a sequence number; its active state then flows down the transform tree, waking
 * behaviours and queuing them for start and for the tick lists that each frame walks. Removal has
 * three stages: destroy() marks, retire() runs the last callbacks and expires the tree, and
 * purge() clears the remaining pointers before freeing memory. Callbacks can re-enter nearly every
 * step, so flags are set before a callback runs and checked again after it.
 */
#include "engine/core/world.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {
namespace {

// Indexed by TickKind, so both must keep the same order: enableBehaviour uses index k to test the
// bit here and to pick ticks_[k].
constexpr std::uint32_t kTickBits[kTickKinds] = {kCallFixedUpdate, kCallUpdate, kCallLateUpdate, kCallOnGui};
enum TickKind { kFixed = 0, kUpdate = 1, kLate = 2, kGui = 3 };

// Start and tick order: lower execution order first, then creation (hierarchy) order.
bool runsBefore(const Behaviour& a, const Behaviour& b) {
  // Order -5 with sequence 9 runs before order 0 with sequence 2; between two of order 0, sequence
  // 2 runs before 9.
  return a.executionOrder() != b.executionOrder() ? a.executionOrder() < b.executionOrder() : a.sequence() < b.sequence();
}

}  // namespace

// The counter is shared by all worlds in the process, so a service type has the same index in
// each. It is atomic, so two types first used on different threads still get different slots.
std::size_t World::nextServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}

World::World() {
  // nextSceneId_ starts at 1, which keeps 0 free for kPersistentScene.
  active_ = SceneInfo{nextSceneId_++, "Untitled", -1};
}

World::~World() {
  // Scene objects go first; systems they talk to in onDestroy are still there.
  std::vector<GameObject*> tree;
  // Only roots are passed on, because retire collects their descendants itself.
  for (GameObject* go : objects_) {
    if (go && go->alive() && !go->transform().parent()) retire(*go, tree);
  }
  purge(tree);
  // Slots emptied by purge hold nullptr, which delete ignores; this frees what is still in the
  // table, such as an object created by an onDestroy above.
  for (GameObject* go : objects_) delete go;
  objects_.clear();
  // Without this line services_, declared after systems_, would be destroyed first, and a system's
  // destructor could no longer use get().
  systems_.clear();
}

// --- objects ----------------------------------------------------------------------------

void World::registerObject(GameObject& go) {
  structureChanged();
  go.sequence_ = nextSequence_++;
  // Reusing slots means table order is not creation order: if slot 2 of 5 is freed, the next
  // object lands there with a higher sequence than the one in slot 4. Code that needs creation
  // order must sort by sequence_.
  if (!freeSlots_.empty()) {
    go.slot_ = freeSlots_.back();
    freeSlots_.pop_back();
    objects_[go.slot_] = &go;
  } else {
    go.slot_ = objects_.size();
    objects_.push_back(&go);
  }
  go.scene_ = active_.id;
  if (batchDepth_ > 0) {
    go.heldBack_ = true;
    heldBack_.push_back(&go);
  }
}

GameObject& World::createObject(std::string name, Transform* parent) {
  auto* go = new GameObject(*this, std::move(name));
  registerObject(*go);
  if (parent && parent->gameObject().isTemplate_) {
    go->isTemplate_ = true;  // part of a template's tree: inert like its root
    go->scene_ = kPersistentScene;
  }
  if (parent) go->transform_.setParent(parent, false);
  // The object has just been made, so this mainly sets its flag; componentAttached wakes
  // components added later. A held-back object waits for the batch to end, and a template's child
  // stays inactive because refreshActive tests isTemplate_.
  if (!go->heldBack_) refreshActive(*go, parent ? parent->gameObject().activeInHierarchy() : true);
  return *go;
}

GameObject& World::createTemplate(std::string name) {
  auto* go = new GameObject(*this, std::move(name));
  go->isTemplate_ = true;
  registerObject(*go);
  // registerObject has just assigned the active scene and, inside a batch, queued the object for
  // activation; these lines undo both.
  go->scene_ = kPersistentScene;  // templates are inert and outlive scene loads
  go->heldBack_ = false;
  std::erase(heldBack_, go);
  return *go;
}

World::LifecycleBatch::~LifecycleBatch() {
  if (--world_.batchDepth_ > 0) return;
  // Activate in creation order. A callback may activate or deactivate objects further down the
  // list; refreshActive is idempotent, so they are handled exactly once either way.
  std::vector<GameObject*> held = std::move(world_.heldBack_);
  // A moved-from vector has unspecified contents, so it is cleared before callbacks can use it
  // again.
  world_.heldBack_.clear();
  // All flags drop before the first callback, since refreshActive skips children that are still
  // held back.
  for (GameObject* go : held) go->heldBack_ = false;
  for (GameObject* go : held) {
    if (!go->alive() || go->destroyRequested_ || go->isTemplate_) continue;
    const Transform* p = go->transform().parent();
    // A parent registered before its child has already been handled in this loop, so its flag is
    // current.
    const bool parentActive = p ? p->gameObject().activeInHierarchy() : true;
    const bool active = go->activeSelf() && parentActive;
    if (!active) continue;
    go->activeInHierarchy_ = true;
    // The size is read on each pass because awake may add components. One that componentAttached
    // already activated is met again here, and activateComponent then does nothing.
    for (std::size_t i = 0; i < go->components_.size() && go->activeInHierarchy_; ++i) {
      world_.activateComponent(*go->components_[i]);
    }
  }
}

void World::componentAttached(GameObject& go, Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    // Behaviours draw from the same counter as objects, so at equal execution order the one
    // attached first runs first.
    b->sequence_ = nextSequence_++;
    b->executionOrder_ = c.typeInfo_ ? c.typeInfo_->executionOrder : 0;
  }
  if (go.activeInHierarchy_ && !go.heldBack_ && !go.isTemplate_) activateComponent(c);
}

// Pushes the active state down the tree. Children are visited even if this object did not change,
// since a child's own switch may have.
void World::refreshActive(GameObject& go, bool parentActive) {
  const bool active = go.activeSelf_ && parentActive && !go.isTemplate_;
  if (active != go.activeInHierarchy_) {
    structureChanged();
    // Set before the callbacks, so they see the new state and a nested call with the same result
    // does not repeat the work.
    go.activeInHierarchy_ = active;
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
      if (go.activeInHierarchy_ != active) break;  // a callback flipped it again
      Component& c = *go.components_[i];
      if (active) {
        activateComponent(c);
      } else if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        disableBehaviour(*b);
        // Runs after onDisable, so routines or delayed calls which that callback adds are covered
        // too.
        routines_.stopOwnedBy(*b);
        invoker_.cancelAll(*b);
      }
    }
  }
  // Read again because a callback above may have switched the object back.
  const bool nowActive = go.activeInHierarchy_;
  for (std::size_t i = 0; i < go.transform_.children_.size(); ++i) {
    GameObject& child = go.transform_.children_[i]->gameObject();
    if (!child.heldBack_) refreshActive(child, nowActive);
  }
}

void World::activateComponent(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b || c.destroyRequested_) return;
  if (!b->awoken_) {
    // Set first, so an awake that leads back here cannot run twice.
    b->awoken_ = true;
    b->awake();
  }
  // Everything is tested after awake, which may have disabled or destroyed the component, switched
  // its object off, or already caused it to be enabled.
  if (b->enabled_ && !b->enabledCalled_ && c.owner_->activeInHierarchy_ && !c.destroyRequested_) enableBehaviour(*b);
}

void World::enableBehaviour(Behaviour& b) {
  b.enabledCalled_ = true;
  // Each enable and disable takes a new generation, which makes older tick entries stale. From 4,
  // enabling queues an entry with 5, disabling makes it 6, and enabling again queues 7; the entry
  // with 5 no longer matches, so the behaviour is not ticked twice.
  ++b.tickGeneration_;
  for (int k = 0; k < kTickKinds; ++k) {
    if (b.callbacks_ & kTickBits[k]) ticks_[k].added.push_back({&b, b.tickGeneration_});
  }
  // start runs once in a behaviour's life; startQueued_ prevents a second queue entry when it is
  // switched off and on before that.
  if (!b.started_ && !b.startQueued_) {
    b.startQueued_ = true;
    startQueue_.push_back(&b);
  }
  b.onEnable();
}

void World::disableBehaviour(Behaviour& b) {
  if (!b.enabledCalled_) return;
  b.enabledCalled_ = false;
  ++b.tickGeneration_;
  // Entries are only flagged here and swept by the next mergeTicks. Until then tickValid rejects
  // them, because enabledCalled_ is false.
  for (auto& list : ticks_) list.dirty = true;
  b.onDisable();
}

void World::destroy(GameObject& object, double delay) {
  // Templates live as long as the world: asset references to them do not keep them alive.
  if (object.isTemplate_) {
    Log::error("Destroy: {} is a template and stays", object.name());
    return;
  }
  if (delay > 0.0) {
    // Due time is in scaled game time: a delay of 2 at time 10 is due at 12, and does not come
    // closer while the time scale is 0.
    delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
    return;
  }
  if (object.destroyRequested_) return;
  structureChanged();
  // Only the object is marked, not its components, so their ticks carry on until destroyMarked.
  object.destroyRequested_ = true;
  destroyQueue_.push_back(&object);
}

void World::destroy(Component& component) {
  if (&component == &component.owner_->transform_) return;  // a transform goes with its object
  if (component.destroyRequested_) return;
  structureChanged();
  // Takes effect on ticks at once, as tickValid tests this flag; onDisable and onDestroy wait for
  // destroyMarked.
  component.destroyRequested_ = true;
  componentDestroyQueue_.push_back(&component);
}

void World::dontDestroyOnLoad(GameObject& object) {
  Transform& root = object.transform().root();
  root.gameObject().scene_ = kPersistentScene;
}

// Only the root's id counts, because dontDestroyOnLoad changes just that one and a child may hold
// an outdated id.
SceneId World::sceneOf(const GameObject& go) const {
  const Transform* t = &go.transform();
  while (t->parent()) t = t->parent();
  return t->gameObject().scene_;
}

// Frees the tree immediately. It must not be called from inside a tick walk, since purge erases
// entries from the lists being walked.
void World::destroyNow(GameObject& root) {
  std::vector<GameObject*> tree;
  retire(root, tree);
  purge(tree);
}

void World::retire(GameObject& root, std::vector<GameObject*>& tree) {
  // Collect the subtree and take it out of the frame; purge frees it once every list forgot it.
  const std::size_t first = tree.size();
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    tree.push_back(go);
    for (Transform* c : go->transform_.children_) stack.push_back(&c->gameObject());
  }
  // The whole tree gets its onDisable calls before the first onDestroy, while every object in it
  // is still allocated.
  if (root.activeInHierarchy_) refreshActiveOff(root);
  for (std::size_t i = first; i < tree.size(); ++i) {
    GameObject* go = tree[i];
    go->destroyRequested_ = true;
    for (std::size_t k = 0; k < go->components_.size(); ++k) {
      // A behaviour that never woke gets no onDestroy.
      if (auto* b = dynamic_cast<Behaviour*>(go->components_[k].get()); b && b->awoken_) b->onDestroy();
    }
  }
  if (Transform* p = root.transform_.parent_) {
    std::erase(p->children_, &root.transform_);
    root.transform_.parent_ = nullptr;
  }
  // Expiry waits until all callbacks have run, so one object's onDestroy still finds the others
  // alive. purge later relies on alive() being false.
  for (std::size_t i = first; i < tree.size(); ++i) {
    GameObject* go = tree[i];
    for (auto& c : go->components_) {
      c->destroyRequested_ = true;
      c->expire();
    }
    go->transform_.expire();
    go->expire();
  }
}

void World::refreshActiveOff(GameObject& root) {
  const bool keep = root.activeSelf_;
  // With its own switch off, a refresh triggered by a callback cannot turn the root on again; the
  // old value is then restored for onDestroy to read.
  root.activeSelf_ = false;
  refreshActive(root, false);
  root.activeSelf_ = keep;
}

void World::purge(const std::vector<GameObject*>& tree) {
  if (tree.empty()) return;
  structureChanged();
  // mergeTicks reads each behaviour to decide what to drop, so it has to run before the deletes
  // below.
  for (auto& list : ticks_) {
    list.dirty = true;
    mergeTicks(list);
  }
  auto dying = [](const Behaviour* b) { return !b->alive(); };
  std::erase_if(startQueue_, dying);
  if (!heldBack_.empty()) std::erase_if(heldBack_, [](const GameObject* g) { return !g->alive(); });
  // An object can be marked and then freed here before the sweep (a failed scene build marks
  // what it made, then the load unloads it): the sweep must not meet it again.
  std::erase_if(destroyQueue_, [](const GameObject* g) { return !g->alive(); });
  std::erase_if(componentDestroyQueue_, [](const Component* c) { return !c->alive(); });
  // All links and slots are cleared in a pass of their own, so no transform points to a neighbour
  // that was deleted before it.
  for (GameObject* go : tree) {
    objects_[go->slot_] = nullptr;
    freeSlots_.push_back(go->slot_);
    go->transform_.children_.clear();
    go->transform_.parent_ = nullptr;
  }
  for (GameObject* go : tree) delete go;
}

void World::destroyMarked() {
  // The index stays put after an erase, as the next entry moves into its place. A due object is
  // only queued by destroy() and is handled in the loop below.
  for (std::size_t i = 0; i < delayedDestroys_.size();) {
    if (!delayedDestroys_[i].object) {
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (time_.time + 1e-9 >= delayedDestroys_[i].due) {
      destroy(*delayedDestroys_[i].object);
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // The queue is taken over whole; whatever onDestroy marks lands in the emptied member and gets
    // another round.
    std::vector<Component*> comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps) {
      if (!c->alive()) continue;
      GameObject& go = *c->owner_;
      if (go.destroyRequested_) continue;  // goes with its object
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        disableBehaviour(*b);
        routines_.stopOwnedBy(*b);
        invoker_.cancelAll(*b);
        if (b->awoken_) b->onDestroy();
      }
      c->expire();
      structureChanged();
      for (auto& list : ticks_) {
        list.dirty = true;
        mergeTicks(list);
      }
      std::erase_if(startQueue_, [](const Behaviour* b) { return !b->alive(); });
      // This releases the component, so the tick lists and the start queue must have dropped it by
      // now.
      std::erase_if(go.components_, [c](const auto& p) { return p.get() == c; });
    }
    std::vector<GameObject*> objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    std::vector<GameObject*> tree;
    for (GameObject* go : objs) {
      if (!go->alive()) continue;
      // A child whose ancestor is also marked goes with the ancestor.
      bool ancestorMarked = false;
      // If parent and child are both marked, the order does not matter: with the child first, this
      // test skips it; with the parent first, retire has expired the child and alive() fails.
      for (Transform* t = go->transform_.parent_; t; t = t->parent_) ancestorMarked |= t->gameObject().destroyRequested_;
      if (ancestorMarked) continue;
      retire(*go, tree);
    }
    // One purge after the loop keeps every pointer in objs valid while it is being checked.
    purge(tree);
  }
}

// --- finding ----------------------------------------------------------------------------

GameObject* World::find(std::string_view nameOrPath, bool includeInactive) const {
  auto usable = [&](const GameObject* go) {
    return go && !go->isTemplate_ && !go->destroyRequested_ && (includeInactive || go->activeInHierarchy_);
  };
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    if (path.front() == '/') path.remove_prefix(1);
    // "/Root/Arm/Hand" gives the root name "Root" and the rest "Arm/Hand"; "/Root" leaves the rest
    // empty and means the root itself.
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (GameObject* go : objects_) {
      // Roots may share a name, so the search goes on until one of them contains the path.
      if (!go || go->transform_.parent_ || go->isTemplate_ || go->destroyRequested_ || go->name_ != rootName) continue;
      Transform* t = rest.empty() ? &go->transform_ : go->transform_.find(rest);
      if (t && usable(&t->gameObject())) return &t->gameObject();
    }
    return nullptr;
  }
  // Searches in slot order, so among equal names the result need not be the oldest object.
  for (GameObject* go : objects_) {
    if (usable(go) && go->name_ == nameOrPath) return go;
  }
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (GameObject* go : objects_) {
    if (go && !go->isTemplate_ && !go->destroyRequested_ && go->activeInHierarchy_ && go->tag_ == tag) return go;
  }
  return nullptr;
}

void World::sendApplicationPause(bool paused) {
  // Gathered first: a handler may make or switch objects. Destruction waits for the frame's end,
  // so every gathered behaviour outlives the walk.
  std::vector<Behaviour*> listeners;
  for (GameObject* go : objects_) {
    if (!go || go->isTemplate_ || go->destroyRequested_ || !go->activeInHierarchy_) continue;
    for (const auto& c : go->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && b->enabled() && !b->destroyRequested()) listeners.push_back(b);
    }
  }
  for (Behaviour* b : listeners) {
    // Tested again because an earlier handler may have switched this one off.
    if (b->isActiveAndEnabled()) b->onApplicationPause(paused);
  }
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* go : objects_) {
    if (go && !go->isTemplate_ && !go->destroyRequested_ && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go);
  }
  return out;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (GameObject* go : objects_) {
    if (go && !go->isTemplate_ && !go->transform_.parent_) out.push_back(go);
  }
  // Needed because reused slots put newer objects ahead of older ones.
  std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) { return a->sequence_ < b->sequence_; });
  return out;
}

std::size_t World::objectCount() const {
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](const GameObject* g) { return g && !g->isTemplate_; }));
}

// --- scenes -----------------------------------------------------------------------------

void World::loadScene(std::string name) { pendingScene_ = std::move(name); }

void World::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
    Log::error("Scene with build index {} couldn't be loaded because it is not in the build order", buildIndex);
    return;
  }
  // A later request before the load replaces this one.
  pendingScene_ = buildOrder_[static_cast<std::size_t>(buildIndex)];
}

SceneId World::createScene(std::string name) {
  // Unloading comes first, while the old objects still differ from the scene about to get a new
  // id.
  unloadScenes();
  int index = -1;
  // The index stays -1 for a name outside the build order; if a name is listed twice, the last
  // position wins.
  for (std::size_t i = 0; i < buildOrder_.size(); ++i) {
    if (buildOrder_[i] == name) index = static_cast<int>(i);
  }
  active_ = SceneInfo{nextSceneId_++, std::move(name), index};
  return active_.id;
}

void World::unloadScenes() {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading(*this);
  // Roots are gathered before any is retired, because onDestroy may create objects and grow
  // objects_.
  std::vector<GameObject*> doomed;
  for (GameObject* go : objects_) {
    if (go && !go->transform_.parent_ && go->scene_ != kPersistentScene) doomed.push_back(go);
  }
  std::vector<GameObject*> tree;
  for (GameObject* go : doomed) {
    if (go->alive()) retire(*go, tree);
  }
  purge(tree);
}

bool World::loadSceneNow(const std::string& name) {
  if (!sceneLoader_) {
    Log::error("No scene loader: cannot load scene {}", name);
    return false;
  }
  const SceneId id = createScene(name);
  ++sceneLoads_;
  bool ok = false;
  {
    LifecycleBatch batch(*this);
    ok = sceneLoader_(*this, name, id);
    // Must happen inside the batch: purge takes the dead objects out of heldBack_ before the
    // guard's destructor reads it.
    if (!ok) unloadScenes();  // nothing half-loaded ever wakes up
  }
  return ok;
}

void World::runSceneLoad() {
  if (!pendingScene_) return;
  const std::string name = std::move(*pendingScene_);
  // Cleared before loading, so a loadScene call made by an awake during the load is kept for the
  // next frame.
  pendingScene_.reset();
  if (!loadSceneNow(name)) {
    Log::error("Scene '{}' couldn't be loaded", name);
    quit_ = true;  // a half-built scene never runs
  }
}

// --- frame loop -------------------------------------------------------------------------

bool World::tickValid(const TickEntry& e) const {
  const Behaviour* b = e.behaviour;
  // Requires started_, which mergeTicks does not: a behaviour enabled during update is already in
  // the late list that frame, but gets no lateUpdate until start has run in the next.
  return b->enabledCalled_ && b->tickGeneration_ == e.generation && b->started_ && !b->destroyRequested_;
}

void World::mergeTicks(TickList& list) {
  if (list.dirty) {
    std::erase_if(list.entries, [](const TickEntry& e) {
      const Behaviour* b = e.behaviour;
      return !b->alive() || !b->enabledCalled_ || b->tickGeneration_ != e.generation;
    });
    std::erase_if(list.added, [](const TickEntry& e) {
      const Behaviour* b = e.behaviour;
      return !b->alive() || !b->enabledCalled_ || b->tickGeneration_ != e.generation;
    });
    list.dirty = false;
  }
  if (list.added.empty()) return;
  auto less = [](const TickEntry& a, const TickEntry& b) { return runsBefore(*a.behaviour, *b.behaviour); };
  // entries is already sorted, so only the new ones need sorting before the merge. Orders 0, 0, 10
  // merged with -5, 5 give -5, 0, 0, 5, 10.
  std::sort(list.added.begin(), list.added.end(), less);
  const auto mid = list.entries.insert(list.entries.end(), list.added.begin(), list.added.end());
  std::inplace_merge(list.entries.begin(), mid, list.entries.end(), less);
  list.added.clear();
}

void World::runTicks(TickList& list, void (Behaviour::*fn)()) {
  mergeTicks(list);
  // Enabling or disabling during the walk touches only added and dirty, so this count and the
  // positions hold until the next merge.
  const std::size_t n = list.entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TickEntry e = list.entries[i];
    if (tickValid(e)) (e.behaviour->*fn)();
  }
}

void World::runStarts() {
  while (!startQueue_.empty()) {
    std::vector<Behaviour*> batch = std::move(startQueue_);
    startQueue_.clear();
    std::stable_sort(batch.begin(), batch.end(), [](const Behaviour* a, const Behaviour* b) { return runsBefore(*a, *b); });
    for (Behaviour* b : batch) {
      if (!b->alive()) continue;
      // Cleared even if start is skipped below, so that a later enable can queue the behaviour
      // again.
      b->startQueued_ = false;
      if (b->started_ || !b->enabledCalled_ || b->destroyRequested_) continue;  // re-queued on enable
      b->started_ = true;
      b->start();
    }
  }
}

System* World::assetLoaderFor(const std::string& kind) const {
  // The system added first wins if several accept the kind.
  for (const auto& s : systems_) {
    if (s->loadsAssets(kind)) return s.get();
  }
  return nullptr;
}

void World::frame(double unscaledDelta) {
  const float dt = static_cast<float>(std::clamp(unscaledDelta, 0.0, static_cast<double>(Time::kMaxDeltaTime)));
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += static_cast<double>(dt) * time_.timeScale;
  ++time_.frameCount;

  input_.beginFrame();
  // Systems are walked by index because a hook may call addSystem, which can reallocate the vector
  // and would break iterators.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame(*this);
  runStarts();

  fixedAccumulator_ += static_cast<double>(dt) * time_.timeScale;
  const float frameDelta = time_.deltaTime;
  // With a step of 0.02 and scale 1, a 0.05 frame runs two steps and carries 0.01 over; the next
  // 0.05 frame then runs three. The small tolerance keeps a step from slipping to the next frame
  // when rounding leaves the sum just short.
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    // Code reading deltaTime in a fixed step sees the step length; the frame's value is put back
    // afterwards for update and the tweens.
    time_.deltaTime = time_.fixedDeltaTime;
    runTicks(ticks_[kFixed], &Behaviour::fixedUpdate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(*this, time_.fixedDeltaTime);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }

  runTicks(ticks_[kUpdate], &Behaviour::update);
  invoker_.tick(time_.time, time_.frameCount);
  routines_.tick(routineClock());
  tweens_.tick(time_.deltaTime);
  runTicks(ticks_[kLate], &Behaviour::lateUpdate);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->render(*this);
  runTicks(ticks_[kGui], &Behaviour::onGUI);
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterGui(*this);
  destroyMarked();
  // Comes after destroyMarked, so a loadScene call from an onDestroy there is still served in this
  // frame.
  runSceneLoad();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame(*this);
}

}  // namespace engine
