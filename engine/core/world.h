#pragma once
// The world: every object, the loaded scenes, time, input and the frame loop.
//
// Frame order (World::frame), the contract every component relies on:
//   1. input events queued since the last frame are applied; systems' beginFrame
//   2. Start of every component enabled since the last Start pass: lower execution order
//      first, then creation (hierarchy) order; repeated while Starts enable more components
//   3. fixed steps, 0.02 s each, from accumulated scaled time (none at time scale 0):
//      FixedUpdate, then systems' fixedStep (the physics step and its trigger callbacks;
//      who is told about which contact is written in engine/physics/physics_system.h)
//   4. Update, by execution order then creation order
//   5. delayed calls (invoke) and routines whose wait is over
//   6. tweens
//   7. LateUpdate
//   8. systems' render
//   9. OnGUI, then systems' afterGui
//  10. destruction of objects and components marked for it (OnDisable, OnDestroy, then gone)
//  11. a pending scene load, then systems' endFrame
//
// Awake runs once, when a component's object is first active in the hierarchy (even if the
// component is disabled), followed at once by OnEnable if it is enabled. Deactivating an
// object calls OnDisable and stops the routines and delayed calls of its components.
// Components added or enabled during a walk join the tick lists after it; removals are marked
// and swept, so no list changes under a walk.

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/input.h"
#include "engine/core/invoker.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/tween.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

/// A module that takes part in the frame (physics, rendering, UI, audio). All hooks are optional.
class System {
 public:
  virtual ~System() = default;
  virtual void beginFrame(World&) {}
  virtual void fixedStep(World&, float /*dt*/) {}
  virtual void render(World&) {}
  virtual void afterGui(World&) {}
  virtual void endFrame(World&) {}
  /// Before the objects of the unloaded scenes are destroyed.
  virtual void sceneUnloading(World&) {}
  /// Whether this system loads its world's assets of `kind` (the audio system its sounds, from
  /// its own folder into its own cache); the scene loader then asks it instead of the
  /// process-wide loaders.
  virtual bool loadsAssets(const std::string& /*kind*/) const { return false; }
  /// The asset of that kind and name, or nullptr after logging why.
  virtual std::shared_ptr<void> loadAsset(const std::string& /*kind*/, const std::string& /*name*/) { return nullptr; }
};

struct SceneInfo {
  SceneId id = kNoScene;
  std::string name;
  int buildIndex = -1;
};

/// Loads a scene's objects into the world; returns false (after logging) if it cannot.
using SceneLoader = std::function<bool(World&, const std::string& name, SceneId scene)>;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects --------------------------------------------------------------------------
  /// A new active object in the active scene (or under parent).
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  /// Copies a template or scene object with all components and children. References inside
  /// the copy that pointed into the original now point at the matching copies.
  GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
  /// Marks for destruction at the end of this frame, or after delay seconds of game time.
  /// Templates are never destroyed before the world (an error is logged).
  void destroy(GameObject& object, double delay = 0.0);
  void destroy(Component& component);
  /// Keeps a root object (and its children) across scene loads.
  void dontDestroyOnLoad(GameObject& object);
  /// An inactive object outside every scene, used as a template for instantiate.
  GameObject& createTemplate(std::string name);

  /// Holds Awake/OnEnable back while a scene or copy is assembled; the outermost guard's end
  /// activates everything it held back, in creation order.
  class LifecycleBatch {
   public:
    explicit LifecycleBatch(World& w) : world_(w) { ++world_.batchDepth_; }
    ~LifecycleBatch();
    LifecycleBatch(const LifecycleBatch&) = delete;
    LifecycleBatch& operator=(const LifecycleBatch&) = delete;

   private:
    World& world_;
  };

  // --- finding --------------------------------------------------------------------------
  /// Active object by name, or by path "/Root/Child" (inactive objects along a path are allowed
  /// only below the root when includeInactive is set).
  GameObject* find(std::string_view nameOrPath, bool includeInactive = false) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (GameObject* go : objects_) {
      if (!go || go->isTemplate_ || go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
      if (T* t = go->getComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* go : objects_) {
      if (!go || go->isTemplate_ || go->destroyRequested_ || (!includeInactive && !go->activeInHierarchy())) continue;
      for (T* t : go->getComponents<T>()) out.push_back(t);
    }
    return out;
  }
  /// Root objects of the loaded scenes, in creation order.
  std::vector<GameObject*> roots() const;
  std::size_t objectCount() const;
  /// Changes whenever the object tree changes shape: an object made, parented, ordered among
  /// its siblings, switched on or off, marked for destruction or gone, a component added,
  /// enabled, disabled or marked. Systems that cache a walk of the tree compare it.
  std::uint64_t structureVersion() const { return structureVersion_; }
  void structureChanged() { ++structureVersion_; }

  // --- scenes ---------------------------------------------------------------------------
  void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  void setBuildOrder(std::vector<std::string> sceneNames) { buildOrder_ = std::move(sceneNames); }
  const std::vector<std::string>& buildOrder() const { return buildOrder_; }
  /// Takes effect at the end of the frame: every object except those kept is replaced.
  void loadScene(std::string name);
  void loadScene(int buildIndex);
  /// Loads at once (start-up, tests); returns false if the loader failed.
  bool loadSceneNow(const std::string& name);
  const SceneInfo& activeScene() const { return active_; }
  /// An empty active scene, for code-built worlds (tests, tools).
  SceneId createScene(std::string name);
  bool sceneLoadPending() const { return pendingScene_.has_value(); }
  std::uint64_t sceneLoadCount() const { return sceneLoads_; }

  // --- time, input, scheduling ----------------------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  float timeScale() const { return time_.timeScale; }
  void setTimeScale(float s) { time_.timeScale = s < 0.0f ? 0.0f : s; }
  Input& input() { return input_; }
  /// The run's random source; the app seeds it from --seed before the first scene loads.
  Random& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }
  Invoker& invoker() { return invoker_; }
  TweenSystem& tweens() { return tweens_; }
  RoutineScheduler::Clock routineClock() const { return {time_.time, time_.unscaledTime, time_.frameCount}; }

  /// Runs one frame of the given real duration (clamped to 1/3 s).
  void frame(double unscaledDelta);
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }
  /// Calls onApplicationPause on every active and enabled behaviour (the app, between frames).
  void sendApplicationPause(bool paused);

  // --- systems and services -------------------------------------------------------------
  /// Systems take part in the frame in the order they were added; one added from inside a hook
  /// joins the walk that is under way.
  template <class T, class... Args>
  T& addSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    provide(ref);
    systems_.push_back(std::move(s));
    return ref;
  }
  /// The system that loads this world's assets of a kind, or nullptr (see System::loadsAssets).
  System* assetLoaderFor(const std::string& kind) const;
  /// Any object the world does not own but others look up by type (settings, store, app).
  template <class T>
  void provide(T& service) {
    const std::size_t slot = serviceSlot<std::remove_cv_t<T>>();
    if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
    services_[slot] = &service;
  }
  /// Looked up every frame by components and systems: an index, not a map search.
  template <class T>
  T* get() const {
    const std::size_t slot = serviceSlot<std::remove_cv_t<T>>();
    return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
  }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  struct TickEntry {
    Behaviour* behaviour = nullptr;
    std::uint32_t generation = 0;
  };
  struct TickList {
    std::vector<TickEntry> entries;
    std::vector<TickEntry> added;
    bool dirty = false;
  };

  void registerObject(GameObject& go);
  void onHierarchyActiveChanged(GameObject& go);
  void refreshActive(GameObject& go, bool parentActive);
  void activateComponent(Component& c);
  void enableBehaviour(Behaviour& b);
  void disableBehaviour(Behaviour& b);
  void componentAttached(GameObject& go, Component& c);
  bool tickValid(const TickEntry& e) const;
  void mergeTicks(TickList& list);
  void runTicks(TickList& list, void (Behaviour::*fn)());
  void runStarts();
  void destroyMarked();
  void destroyNow(GameObject& go);
  void retire(GameObject& root, std::vector<GameObject*>& tree);
  void refreshActiveOff(GameObject& root);
  void purge(const std::vector<GameObject*>& tree);
  void runSceneLoad();
  void unloadScenes();
  SceneId sceneOf(const GameObject& go) const;
  GameObject& cloneTree(const GameObject& original, Transform* parent,
                        std::unordered_map<const Object*, Object*>& map);

  std::vector<GameObject*> objects_;  // owning; nullptr where an object was destroyed
  std::vector<std::size_t> freeSlots_;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t structureVersion_ = 0;
  TickList ticks_[kTickKinds];
  std::vector<Behaviour*> startQueue_;
  std::vector<GameObject*> heldBack_;  // awaiting activation when the lifecycle batch ends
  int batchDepth_ = 0;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due = 0.0;
  };
  std::vector<DelayedDestroy> delayedDestroys_;

  SceneInfo active_;
  SceneId nextSceneId_ = 1;
  static constexpr SceneId kPersistentScene = 0;
  SceneLoader sceneLoader_;
  std::vector<std::string> buildOrder_;
  std::optional<std::string> pendingScene_;
  std::uint64_t sceneLoads_ = 0;

  Time time_;
  double fixedAccumulator_ = 0.0;
  Input input_;
  Random random_;
  RoutineScheduler routines_;
  Invoker invoker_;
  TweenSystem tweens_;
  bool quit_ = false;

  /// A dense number per service type, handed out on first use.
  static std::size_t nextServiceSlot();
  template <class T>
  static std::size_t serviceSlot() {
    static const std::size_t slot = nextServiceSlot();
    return slot;
  }

  std::vector<std::unique_ptr<System>> systems_;
  std::vector<void*> services_;  // by serviceSlot<T>()
};

}  // namespace engine
