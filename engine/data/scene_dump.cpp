/*
 * Writes live objects back out as YAML by walking the object tree depth first, and lists the
 * registered types as plain text. dumpObject and dumpScene each own one emitter and pass it down
 * through writeObject, which calls itself for children and writeFields for component values, so
 * every Begin must be matched by its End before returning. Field names, types and addresses come
 * from the type registry, and data::writeField formats each value.
 */
#include "engine/data/scene_dump.h"

#include "engine/core/type_registry.h"
#include "engine/data/field_io.h"

#include <yaml-cpp/yaml.h>

#include <cmath>

namespace engine {
namespace {

// Flow applies to the next sequence alone, so a vector stays on one line while the maps around it
// keep the block style.
void writeVec(YAML::Emitter& out, const Vec3& v) {
  out << YAML::Flow << YAML::BeginSeq << data::formatNumber(v.x) << data::formatNumber(v.y) << data::formatNumber(v.z)
      << YAML::EndSeq;
}

/// Euler angles without the noise of a float round trip: 89.99999 reads back as 90.
Vec3 tidyEuler(Vec3 e) {
  // Rounds each angle to a thousandth of a degree, then folds a full turn back to zero: 359.9999
  // rounds to 360 and becomes 0, so an unturned object gets no rotation entry.
  for (int i = 0; i < 3; ++i) {
    const float r = std::round(e[i] * 1000.0f) / 1000.0f;
    e[i] = r >= 360.0f ? r - 360.0f : r;
  }
  return e;
}

// Goes through the bases first, so inherited fields come before the type's own, all in the one map
// the caller has opened. Each level takes the address through its own type's self(), because a
// field's address is worked out from that type's view of the component.
void writeFields(YAML::Emitter& out, const TypeInfo& type, Component& c) {
  for (std::type_index b : type.bases) {
    if (const TypeInfo* base = registry().find(b)) writeFields(out, *base, c);
  }
  for (const FieldInfo& f : type.fields) {
    out << YAML::Key << f.name << YAML::Value;
    data::writeField(f.type, f.address(type.self(&c)), out);
  }
}

// Leaves out whatever equals the value tested here: tag Untagged, layer 0, active, and a transform
// with no offset, no turn and unit scale. The name is always written.
void writeObject(YAML::Emitter& out, const GameObject& go) {
  out << YAML::BeginMap;
  out << YAML::Key << "name" << YAML::Value << go.name();
  if (go.tag() != "Untagged") out << YAML::Key << "tag" << YAML::Value << go.tag();
  if (go.layer() != 0) out << YAML::Key << "layer" << YAML::Value << std::to_string(go.layer());
  if (!go.activeSelf()) out << YAML::Key << "active" << YAML::Value << "false";
  const Transform& t = go.transform();
  const Vec3 euler = tidyEuler(t.localEulerAngles());
  // Position and scale are compared exactly, but rotation only after tidying, so a turn of 0.0001
  // degrees counts as none.
  const bool moved = t.localPosition() != Vec3(0.0f), turned = euler != Vec3(0.0f), scaled = t.localScale() != Vec3(1.0f);
  if (moved || turned || scaled) {
    out << YAML::Key << "transform" << YAML::Value << YAML::BeginMap;
    if (moved) {
      out << YAML::Key << "position" << YAML::Value;
      writeVec(out, t.localPosition());
    }
    if (turned) {
      out << YAML::Key << "rotation" << YAML::Value;
      writeVec(out, euler);
    }
    if (scaled) {
      out << YAML::Key << "scale" << YAML::Value;
      writeVec(out, t.localScale());
    }
    out << YAML::EndMap;
  }
  // The sequence is opened at the first component that is not being destroyed and closed only if
  // it was opened. An object whose components are all on their way out therefore gets no
  // components key.
  bool anyComponent = false;
  for (const auto& c : go.components()) {
    if (c->destroyRequested()) continue;
    if (!anyComponent) out << YAML::Key << "components" << YAML::Value << YAML::BeginSeq;
    anyComponent = true;
    out << YAML::BeginMap << YAML::Key << "type" << YAML::Value << c->typeName();
    if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) {
      out << YAML::Key << "enabled" << YAML::Value << "false";
    }
    // Checked up front so that a type without registered fields gets no empty fields map.
    if (const TypeInfo* info = c->typeInfo(); info && !registry().allFields(*info).empty()) {
      out << YAML::Key << "fields" << YAML::Value << YAML::BeginMap;
      writeFields(out, *info, *c);
      out << YAML::EndMap;
    }
    out << YAML::EndMap;
  }
  if (anyComponent) out << YAML::EndSeq;
  if (t.childCount() > 0) {
    out << YAML::Key << "children" << YAML::Value << YAML::BeginSeq;
    for (const Transform* child : t.children()) writeObject(out, child->gameObject());
    out << YAML::EndSeq;
  }
  out << YAML::EndMap;
}

const char* kindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int32: return "int32";
    case FieldKind::Float: return "float";
    case FieldKind::Double: return "double";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "Vec2";
    case FieldKind::Vec3: return "Vec3";
    case FieldKind::Vec4: return "Vec4";
    case FieldKind::Color: return "Color";
    case FieldKind::Enum: return "enum";
    case FieldKind::LayerMask: return "LayerMask";
    case FieldKind::Key: return "Key";
    case FieldKind::Asset: return "asset";
    case FieldKind::ObjectRef: return "object";
    case FieldKind::TransformRef: return "transform";
    case FieldKind::ComponentRef: return "component";
    case FieldKind::Array: return "array";
    case FieldKind::Record: return "record";
  }
  // Reached only by a value outside the enumerators listed above.
  return "?";
}

// Prefers the registered name of an enum, record or component type and falls back to the plain
// kind name when the registry has no entry. Arrays recurse into their element, so an array of
// Int32 arrays reads "int32[][]"; element must be set for them.
std::string typeText(const FieldType& t) {
  switch (t.kind) {
    case FieldKind::Asset: return t.assetKind;
    case FieldKind::Enum:
      if (const EnumInfo* e = registry().enumInfo(t.valueType)) return e->name;
      break;
    case FieldKind::Record:
      if (const RecordInfo* r = registry().record(t.valueType)) return r->name;
      break;
    case FieldKind::ComponentRef:
      if (const TypeInfo* i = registry().find(t.valueType)) return i->name;
      break;
    case FieldKind::Array: return typeText(*t.element) + "[]";
    default: break;
  }
  return kindName(t.kind);
}

}  // namespace

std::string dumpObject(const GameObject& object) {
  YAML::Emitter out;
  writeObject(out, object);
  return std::string(out.c_str()) + "\n";
}

std::string dumpScene(const World& world) {
  YAML::Emitter out;
  out << YAML::BeginMap << YAML::Key << "objects" << YAML::Value << YAML::BeginSeq;
  for (const GameObject* root : world.roots()) writeObject(out, *root);
  out << YAML::EndSeq << YAML::EndMap;
  return std::string(out.c_str()) + "\n";
}

std::string dumpTypes() {
  std::string text;
  for (const TypeInfo* type : registry().types()) {
    text += type->name;
    if (type->executionOrder != 0) text += " (execution order " + std::to_string(type->executionOrder) + ")";
    text += "\n";
    for (const FieldInfo* f : registry().allFields(*type)) text += "  " + f->name + ": " + typeText(f->type) + "\n";
    for (const MethodInfo& m : type->methods) {
      // Indexed by the numeric value of m.arg, so the order here must follow that enum: 2 prints
      // "float". A new argument kind needs an entry too.
      static const char* const kArgs[] = {"", "int", "float", "string"};
      text += "  " + m.name + "(" + kArgs[static_cast<int>(m.arg)] + ")\n";
    }
  }
  return text;
}

}  // namespace engine
