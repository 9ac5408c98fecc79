/*
 * Looks up registered component types, records and enums by name or C++ type, and checks a
 * component's reference fields against the marks they were registered with. Lookups return
 * pointers into the registry's own storage, or null when nothing matches, so callers hold no
 * copies. Base types are stored as type indices and resolved at query time, so a base that is not
 * registered is skipped. The reference check starts at referenceProblems, which finds the
 * component's type and walks its bases, then its own fields; unsetRequired and unsetRequiredList
 * filter and join that result.
 */
#include "engine/core/type_registry.h"

namespace engine {

std::optional<std::int64_t> EnumInfo::valueOf(std::string_view n) const {
  for (const auto& [name, value] : values) {
    if (name == n) return value;
  }
  return std::nullopt;
}

// When two names share a value, the one registered first is returned. The pointer refers into
// values.
const std::string* EnumInfo::nameOf(std::int64_t v) const {
  for (const auto& [name, value] : values) {
    if (value == v) return &name;
  }
  return nullptr;
}

const FieldInfo* RecordInfo::findField(std::string_view n) const {
  for (const FieldInfo& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const FieldInfo& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
  for (const MethodInfo& m : methods) {
    if (m.name == n) return &m;
  }
  return nullptr;
}

TypeInfo& TypeRegistry::insert(std::string name, std::type_index type) {
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo& ref = *info;
  // Drops the type index of the entry being replaced while it can still be read: the assignment
  // below destroys the old TypeInfo, and byType_ would be left with a dangling pointer.
  if (auto old = byName_.find(name); old != byName_.end()) byType_.erase(old->second->type);
  byName_[std::move(name)] = std::move(info);
  byType_[type] = &ref;
  return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const RecordInfo* TypeRegistry::record(std::type_index type) const {
  auto it = records_.find(type);
  return it == records_.end() ? nullptr : &it->second;
}

const EnumInfo* TypeRegistry::enumInfo(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

// Recurses into the bases in the order they were declared. A base reached by two paths has its
// fields listed twice.
std::vector<const FieldInfo*> TypeRegistry::allFields(const TypeInfo& type) const {
  std::vector<const FieldInfo*> out;
  for (std::type_index b : type.bases) {
    if (const TypeInfo* base = find(b)) {
      for (const FieldInfo* f : allFields(*base)) out.push_back(f);
    }
  }
  for (const FieldInfo& f : type.fields) out.push_back(&f);
  return out;
}

// The type's own methods are searched first, so a method hides one of the same name in a base; the
// bases then follow depth first.
const MethodInfo* TypeRegistry::findMethod(const TypeInfo& type, std::string_view name) const {
  if (const MethodInfo* m = type.findMethod(name)) return m;
  for (std::type_index b : type.bases) {
    if (const TypeInfo* base = find(b)) {
      if (const MethodInfo* m = findMethod(*base, name)) return m;
    }
  }
  return nullptr;
}

// Compares TypeInfo addresses, so both must come from this registry. An unregistered base gives
// null from find, which the first test turns into false.
bool TypeRegistry::derivesFrom(const TypeInfo* type, const TypeInfo* base) const {
  if (!type || !base) return false;
  if (type == base) return true;
  for (std::type_index b : type->bases) {
    if (derivesFrom(find(b), base)) return true;
  }
  return false;
}

std::vector<const TypeInfo*> TypeRegistry::types() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

namespace {

const GameObject* objectOf(const Object* o) {
  if (auto* go = dynamic_cast<const GameObject*>(o)) return go;
  if (auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject();
  return nullptr;
}

bool isReference(FieldKind k) {
  return k == FieldKind::ObjectRef || k == FieldKind::TransformRef || k == FieldKind::ComponentRef;
}

/// Whether the named field of the same type holds anything (a reference set, an array not empty).
bool fieldIsSet(const TypeInfo& type, void* self, const std::string& name) {
  const FieldInfo* f = type.findField(name);
  // An unknown name counts as set, so the requirement that depends on it stays in force.
  if (!f) return true;
  void* address = f->address(self);
  if (isReference(f->type.kind)) return static_cast<bool>(*static_cast<const RefBase*>(address));
  if (f->type.kind == FieldKind::Array) return f->type.array.size(address) > 0;
  return true;
}

void checkReference(const FieldInfo& f, const RefBase& ref, std::string field, bool required, const std::string& requiredIfSet,
                    std::vector<ReferenceProblem>& out) {
  if (!ref) {
    // An empty optional reference is fine even when it is marked as carrying: that mark binds only
    // set references.
    if (!required) return;
    out.push_back({std::move(field),
                   requiredIfSet.empty() ? "a required reference is not set"
                                         : "a required reference is not set (" + requiredIfSet + " is set)",
                   &ref});
    return;
  }
  if (!f.carrying) return;
  const GameObject* target = objectOf(ref.object());
  if (!target || f.carrying->on(*target)) return;
  const TypeInfo* carried = registry().find(f.carrying->type);
  out.push_back({std::move(field), target->path() + " has no " + (carried ? carried->name : std::string("such component")), &ref});
}

// Each level calls its own type's self, because a field's address is computed from a pointer to
// the class that registered it, not from the Component pointer.
void collectProblems(const TypeInfo& type, const Component& component, std::vector<ReferenceProblem>& out) {
  const TypeRegistry& r = registry();
  for (std::type_index b : type.bases) {
    if (const TypeInfo* base = r.find(b)) collectProblems(*base, component, out);
  }
  void* self = type.self(const_cast<Component*>(&component));
  for (const FieldInfo& f : type.fields) {
    if (!f.required && !f.carrying) continue;
    // The other field is looked up in this same type only, not in its bases.
    const bool required = f.required && (f.requiredIfSet.empty() || fieldIsSet(type, self, f.requiredIfSet));
    void* address = f.address(self);
    if (isReference(f.type.kind)) {
      checkReference(f, *static_cast<const RefBase*>(address), f.name, required, f.requiredIfSet, out);
    } else if (f.type.kind == FieldKind::Array) {
      const std::size_t n = f.type.array.size(address);
      // Elements are checked one by one: with three elements and the last unset, the problem is
      // named after the field plus "[2]". An empty array reports nothing, even when required.
      for (std::size_t i = 0; i < n; ++i) {
        checkReference(f, *static_cast<const RefBase*>(f.type.array.at(address, i)), f.name + "[" + std::to_string(i) + "]",
                       required, f.requiredIfSet, out);
      }
    }
  }
}

}  // namespace

std::vector<ReferenceProblem> referenceProblems(const Component& component) {
  std::vector<ReferenceProblem> out;
  const TypeInfo* type = component.typeInfo();
  // Falls back to the object's dynamic type. If that is not registered either, the result is
  // empty.
  if (!type) type = registry().find(std::type_index(typeid(component)));
  if (type) collectProblems(*type, component, out);
  return out;
}

std::vector<std::string> unsetRequired(const Component& component) {
  std::vector<std::string> out;
  for (const ReferenceProblem& p : referenceProblems(component)) {
    // A set reference whose target lacks the component is a problem too, but not an unset one, so
    // it is left out here.
    if (!*p.ref) out.push_back(p.field);
  }
  return out;
}

std::string unsetRequiredList(const Component& component) {
  std::string out;
  for (const std::string& name : unsetRequired(component)) out += (out.empty() ? "" : ", ") + name;
  return out;
}

TypeRegistry& registry() {
  // Built on the first call, so registration code can run at any point of start-up without
  // depending on the order of static initialisation.
  static TypeRegistry r;
  return r;
}

}  // namespace engine
