#pragma once
// Components: the pieces of behaviour attached to a GameObject.
//
// A Behaviour receives the lifecycle callbacks below. Only callbacks a concrete type overrides
// are ticked: GameObject::addComponent<T>() detects the overrides at compile time, so a
// component without an update() costs nothing per frame. See world.h for the frame order.

#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct TypeInfo;
struct ComponentTraits;

/// Which per-frame callbacks a component type overrides.
enum CallbackBits : std::uint32_t {
  kCallUpdate = 1u << 0,
  kCallFixedUpdate = 1u << 1,
  kCallLateUpdate = 1u << 2,
  kCallOnGui = 1u << 3,
};
inline constexpr int kTickKinds = 4;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  /// Registered type, or nullptr for a type the registry does not know.
  const TypeInfo* typeInfo() const { return typeInfo_; }
  /// Registered name of the type (or the C++ name if unregistered).
  std::string typeName() const;
  /// Destroy was called; the component goes at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  template <class T>
  T* getComponent() const;

 private:
  friend class GameObject;
  friend class World;
  friend class Behaviour;
  GameObject* owner_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  const ComponentTraits* traits_ = nullptr;
  std::uint32_t callbacks_ = 0;
  bool destroyRequested_ = false;
};

/// A component with an enabled switch and the lifecycle callbacks.
class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
  ~Behaviour() override = default;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle callbacks, in the frame order documented in world.h.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onGUI() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(Collider& /*other*/) {}
  virtual void onParticleCollision(GameObject& /*other*/) {}
  /// The app went to the background (true) or came back (false); also window focus on the
  /// desktop. Sent between frames, to active and enabled behaviours (World::sendApplicationPause).
  virtual void onApplicationPause(bool /*paused*/) {}

  // Routines: owned by this component; they stop when its object becomes inactive in the
  // hierarchy or is destroyed. The routine runs at once up to its first wait.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Delayed calls of a registered method of this component, by name, on game time.
  void invoke(std::string_view method, double delaySeconds);
  void invokeRepeating(std::string_view method, double firstDelay, double interval);
  void cancelInvoke(std::string_view method);
  void cancelInvoke();
  bool isInvoking(std::string_view method) const;

  /// Registered execution order of the type (lower starts and updates first).
  int executionOrder() const { return executionOrder_; }
  /// Creation order: the tie-break after the execution order.
  std::uint64_t sequence() const { return sequence_; }

 private:
  friend class World;
  friend class RoutineScheduler;
  friend class Invoker;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;   // onEnable ran and onDisable has not yet
  bool startQueued_ = false;
  std::uint32_t tickGeneration_ = 0;
  std::uint64_t sequence_ = 0;   // creation order, the tie-break after execution order
  int executionOrder_ = 0;
  int routineCount_ = 0;
  int invokeCount_ = 0;
};

/// Compile-time detection of overridden per-frame callbacks.
template <class T>
constexpr std::uint32_t detectCallbacks() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    std::uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>) bits |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>) bits |= kCallFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>) bits |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Behaviour::*)()>) bits |= kCallOnGui;
    return bits;
  }
}

}  // namespace engine
