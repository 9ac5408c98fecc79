// Instantiate: copying an object tree with its components, and pointing the copy's references
// at the copy. Components are copied with their copy constructors (settings only; each copy
// builds its own working state when it wakes); references are remapped through the type
// registry's field descriptions, so only registered fields follow the copy.

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <unordered_map>

namespace engine {

// Copies one object and then its children depth first, entering each object, transform and copied
// component in map as original to copy. References still point into the original when this
// returns; instantiate remaps them once the map covers the whole tree, since a field may refer to
// a sibling copied later.
GameObject& World::cloneTree(const GameObject& original, Transform* parent,
                             std::unordered_map<const Object*, Object*>& map) {
  GameObject& copy = createObject(original.name_, nullptr);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  copy.transform_.setLocalPose(original.transform_.localPosition(), original.transform_.localRotation());
  copy.transform_.setLocalScale(original.transform_.localScale());
  if (parent) copy.transform_.setParent(parent, false);
  map[&original] = &copy;
  map[&original.transform_] = &copy.transform_;
  for (const auto& c : original.components_) {
    // A component skipped here gets no map entry, so references to it in the copy keep pointing at
    // the original's component.
    if (c->destroyRequested_ || !c->traits_ || !c->traits_->clone) continue;
    std::unique_ptr<Component> cloned = c->traits_->clone(*c);
    if (!cloned) {
      Log::error("Instantiate: component {} of {} cannot be copied", c->typeName(), original.path());
      continue;
    }
    if (auto* b = dynamic_cast<Behaviour*>(cloned.get())) {
      // The original may already be awake with routines or delayed calls pending. Clearing this
      // state lets the copy go through its own Awake, OnEnable and Start.
      b->awoken_ = b->started_ = b->enabledCalled_ = b->startQueued_ = false;
      b->routineCount_ = b->invokeCount_ = 0;
    }
    map[c.get()] = copy.attach(std::move(cloned), *c->traits_);
  }
  for (const Transform* child : original.transform_.children_) cloneTree(child->gameObject(), &copy.transform_, map);
  return copy;
}

namespace {

void remapRef(const FieldType& type, void* value, const std::unordered_map<const Object*, Object*>& map) {
  switch (type.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::TransformRef:
    case FieldKind::ComponentRef: {
      auto* ref = static_cast<RefBase*>(value);
      if (Object* o = ref->object()) {
        // A target outside the copied tree is not in the map and stays shared: a reference to a
        // child moves to the copied child, one to an unrelated object is unchanged.
        if (auto it = map.find(o); it != map.end()) ref->reset(it->second);
      }
      break;
    }
    case FieldKind::Array:
      for (std::size_t i = 0, n = type.array.size(value); i < n; ++i) remapRef(*type.element, type.array.at(value, i), map);
      break;
    case FieldKind::Record:
      if (const RecordInfo* rec = registry().record(type.valueType)) {
        for (const FieldInfo& f : rec->fields) remapRef(f.type, f.address(value), map);
      }
      break;
    default:
      break;
  }
}

}  // namespace

GameObject& World::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  std::unordered_map<const Object*, Object*> map;
  GameObject* copy = nullptr;
  {
    // Holds Awake back until this block closes, or until an outer batch ends, so components wake
    // with remapped references and their final parent and pose.
    LifecycleBatch batch(*this);
    // Cloned without a parent because parent may lie inside original; attaching now would add the
    // copy to a child list still being walked.
    copy = &cloneTree(original, nullptr, map);
    if (original.isTemplate_) copy->activeSelf_ = true;  // templates are stored inactive
    for (auto& [from, to] : map) {
      auto* c = dynamic_cast<Component*>(to);
      if (!c || !c->typeInfo_ || c == &copy->transform_) continue;
      void* self = c->typeInfo_->self(c);
      for (const FieldInfo* f : registry().allFields(*c->typeInfo_)) remapRef(f->type, f->address(self), map);
    }
    if (parent) copy->transform_.setParent(parent, false);
    copy->transform_.setPositionAndRotation(position, rotation);
  }
  return *copy;
}

// Passes the original's own position and rotation, so the copy lands where the original stands,
// whatever the parent.
GameObject& World::instantiate(const GameObject& original, Transform* parent) {
  return instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

}  // namespace engine
