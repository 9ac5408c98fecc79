/*
 * Keeps an object's own state and tells the world whenever the active flag, parent or component
 * list changes. The world then works out activity down the hierarchy, starting from the parent's
 * state. Held-back objects and templates report the change but skip that refresh.
 */
#include "engine/core/game_object.h"

#include "engine/core/check.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  transform_.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->structureChanged();
  if (heldBack_ || isTemplate_) return;  // activation happens when the lifecycle batch ends
  const Transform* p = transform_.parent();
  // A root has no parent to hold it inactive, so it refreshes as if under an active one.
  world_->refreshActive(*this, p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::parentChanged() {
  world_->structureChanged();
  if (heldBack_ || isTemplate_) return;
  const Transform* p = transform_.parent();
  world_->refreshActive(*this, p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::setLayer(int layer) {
  if (!acceptInput(layer >= 0 && layer < 32, "GameObject.setLayer: a layer outside 0 to 31 was refused")) return;
  layer_ = layer;
}

SceneId GameObject::scene() const { return world_->sceneOf(*this); }

std::string GameObject::path() const {
  std::string p = "/" + name_;
  // Builds the path from the leaf upward: "/C" becomes "/B/C", then "/A/B/C".
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = "/" + t->gameObject().name() + p;
  return p;
}

Component* GameObject::attach(std::unique_ptr<Component> component, const ComponentTraits& traits) {
  Component* c = component.get();
  // These links must be set before componentAttached(), since awake may run at once and use
  // world() or transform().
  c->owner_ = this;
  c->traits_ = &traits;
  c->callbacks_ = traits.callbacks;
  c->typeInfo_ = registry().find(traits.type);
  components_.push_back(std::move(component));
  world_->structureChanged();
  world_->componentAttached(*this, *c);
  return c;
}

}  // namespace engine
