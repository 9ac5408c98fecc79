#pragma once
// A named thing in a scene: tag, layer, active flag, one Transform and its components.
// It is active in the hierarchy when it and all its ancestors are active.

#include "engine/core/component.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

using SceneId = int;
inline constexpr SceneId kNoScene = -1;

/// How a component type is created, copied and ticked; filled in by addComponent<T>().
struct ComponentTraits {
  std::type_index type = typeid(void);
  std::uint32_t callbacks = 0;
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
};
class Component;

template <class T>
const ComponentTraits& componentTraitsOf() {
  static const ComponentTraits traits{
      typeid(T), detectCallbacks<T>(),
      [](const Component& c) -> std::unique_ptr<Component> {
        if constexpr (std::is_copy_constructible_v<T>) {
          return std::make_unique<T>(static_cast<const T&>(c));
        } else {
          return nullptr;
        }
      }};
  return traits;
}

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  /// 0 to 31; another value is a programmer error (see check.h) and leaves the layer alone.
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  /// Destroy was called on it (or an ancestor); it goes at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  SceneId scene() const;
  /// "/Root/Child/Name".
  std::string path() const;

  /// Adds a component. Awake and OnEnable run at once if the object is active in the hierarchy.
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), componentTraitsOf<T>());
    return raw;
  }
  Component* attach(std::unique_ptr<Component> component, const ComponentTraits& traits);

  template <class T>
  T* getComponent() const {
    if constexpr (std::is_same_v<T, Transform>) return const_cast<Transform*>(&transform_);
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    }
    return out;
  }
  /// Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (T* c = t->gameObject().template getComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children()) child->gameObject().collectInChildren<T>(out, includeInactive);
  }
  void parentChanged();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the world once the object joins it
  bool destroyRequested_ = false;
  bool isTemplate_ = false;         // template storage: never active, never ticked
  bool heldBack_ = false;           // created inside a lifecycle batch, not yet activated
  SceneId scene_ = kNoScene;        // for root objects; children use their root's
  std::uint64_t sequence_ = 0;
  std::size_t slot_ = 0;            // index in the world's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

}  // namespace engine
