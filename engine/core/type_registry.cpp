#include "engine/core/type_registry.h"

namespace engine {

std::optional<std::int64_t> EnumInfo::valueOf(std::string_view n) const {
  for (const auto& [name, value] : values) {
    if (name == n) return value;
  }
  return std::nullopt;
}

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

const MethodInfo* TypeRegistry::findMethod(const TypeInfo& type, std::string_view name) const {
  if (const MethodInfo* m = type.findMethod(name)) return m;
  for (std::type_index b : type.bases) {
    if (const TypeInfo* base = find(b)) {
      if (const MethodInfo* m = findMethod(*base, name)) return m;
    }
  }
  return nullptr;
}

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

void collectUnset(const TypeInfo& type, const Component& component, std::vector<std::string>& out) {
  for (std::type_index b : type.bases) {
    if (const TypeInfo* base = registry().find(b)) collectUnset(*base, component, out);
  }
  for (const FieldInfo& f : type.fields) {
    if (!f.required) continue;
    auto* self = type.self(const_cast<Component*>(&component));
    if (!*static_cast<const RefBase*>(f.address(self))) out.push_back(f.name);
  }
}

}  // namespace

std::vector<std::string> unsetRequired(const Component& component) {
  std::vector<std::string> out;
  const TypeInfo* type = component.typeInfo();
  if (!type) type = registry().find(std::type_index(typeid(component)));
  if (type) collectUnset(*type, component, out);
  return out;
}

std::string unsetRequiredList(const Component& component) {
  std::string out;
  for (const std::string& name : unsetRequired(component)) out += (out.empty() ? "" : ", ") + name;
  return out;
}

TypeRegistry& registry() {
  static TypeRegistry r;
  return r;
}

}  // namespace engine
