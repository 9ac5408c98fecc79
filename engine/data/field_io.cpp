/*
 * Converts single fields between YAML and memory, driven by a FieldType that says what lies at an
 * untyped address. readField and writeField switch on the kind and hand over to small functions;
 * lists and records call back into them for their elements and fields, so nesting follows the
 * type. Bad input goes to ctx.fail, which must not return, since the code after it uses the value
 * just checked. Asset names and object paths are handed to the context instead of being looked up
 * here. A failed read can leave the target partly written.
 */
#include "engine/data/field_io.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace engine::data {
namespace {

// The switch has no default, so a compiler can warn when a new kind is left out; the last return
// covers values outside the enumerators.
const char* kindNoun(FieldKind k) {
  switch (k) {
    case FieldKind::Bool: return "true or false";
    case FieldKind::Int32: return "an integer";
    case FieldKind::Float:
    case FieldKind::Double: return "a number";
    case FieldKind::String: return "a text";
    case FieldKind::Vec2: return "a list of 2 numbers";
    case FieldKind::Vec3: return "a list of 3 numbers";
    case FieldKind::Vec4: return "a list of 4 numbers";
    case FieldKind::Color: return "a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\")";
    case FieldKind::Enum: return "an enum value name";
    case FieldKind::LayerMask: return "a list of layer numbers or an integer of bits";
    case FieldKind::Key: return "a key name";
    case FieldKind::Asset: return "an asset name";
    case FieldKind::ObjectRef:
    case FieldKind::TransformRef: return "an object path";
    case FieldKind::ComponentRef: return "an object path or {path: P, type: T}";
    case FieldKind::Array: return "a list";
    case FieldKind::Record: return "a map of fields";
  }
  return "a value";
}

double readNumber(const YAML::Node& node, const std::string& field, FieldReadContext& ctx) {
  double v = 0.0;
  if (!node.IsScalar() || !parseDouble(node.Scalar(), v)) ctx.fail(node, field, "expected a number");
  // std::from_chars accepts the words inf and nan, so they pass parseDouble and are stopped here.
  // A number too large for a double, such as 1e999, already fails the parse.
  if (!std::isfinite(v)) ctx.fail(node, field, "expected a finite number");
  return v;
}

float readFloat(const YAML::Node& node, const std::string& field, FieldReadContext& ctx) {
  const double v = readNumber(node, field, ctx);
  // Checked before the cast, because converting a double beyond float's range is undefined. 1e39
  // is a valid double but stops here, as float ends near 3.4e38.
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) ctx.fail(node, field, "number out of range");
  return static_cast<float>(v);
}

void readFloats(const YAML::Node& node, float* out, std::size_t n, const std::string& field, FieldReadContext& ctx) {
  // The length is checked before anything is written, but elements are stored as they are read: in
  // [1, 2, x] the first two are already in out when the third fails.
  if (!node.IsSequence() || node.size() != n) ctx.fail(node, field, "expected a list of " + std::to_string(n) + " numbers");
  for (std::size_t i = 0; i < n; ++i) out[i] = readFloat(node[i], field, ctx);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes 3 or 4 channels from 0 to 1, or hex text; a missing alpha becomes 1. Whatever fits neither
// form, such as a list of another length or a bad hex digit, drops to the shared failure at the
// end. Hex text has to be quoted in the file, since YAML takes a bare # after a space as the start
// of a comment.
Color readColor(const YAML::Node& node, const std::string& field, FieldReadContext& ctx) {
  Color c;
  if (node.IsSequence() && (node.size() == 3 || node.size() == 4)) {
    float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < node.size(); ++i) {
      v[i] = readFloat(node[i], field, ctx);
      if (v[i] < 0.0f || v[i] > 1.0f) ctx.fail(node[i], field, "colour channels are between 0 and 1");
    }
    return Color{v[0], v[1], v[2], v[3]};
  }
  if (node.IsScalar()) {
    const std::string& s = node.Scalar();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      bool ok = true;
      // Length 7 gives three pairs, 9 gives four. In "#FF8000" the second pair is s[3] and s[4],
      // "80", so 8 * 16 + 0 = 128 and 128 / 255 is about 0.502. A bad digit clears ok, and the
      // number computed from it is not used.
      for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        const int hi = hexDigit(s[1 + 2 * i]);
        const int lo = hexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) ok = false;
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) return Color{v[0], v[1], v[2], v[3]};
    }
  }
  ctx.fail(node, field, std::string("expected ") + kindNoun(FieldKind::Color));
  return c;
}

}  // namespace

// Takes an optional sign, then decimal or 0x digits, and the whole text must be used up: "-0x10"
// gives -16, while "12px" and "" fail. Sign and prefix are removed by hand because std::from_chars
// accepts neither a plus nor 0x. On failure out is left alone.
bool parseInt64(const std::string& text, long long& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  bool negative = false;
  if (first != last && (*first == '-' || *first == '+')) {
    negative = *first == '-';
    ++first;
  }
  int base = 10;
  // A bare "0x" is too short for this and stays decimal, where parsing stops at the x and the
  // check on ptr fails.
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    base = 16;
    first += 2;
  }
  if (first == last) return false;
  unsigned long long magnitude = 0;
  auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
  if (ec != std::errc() || ptr != last) return false;
  if (negative) {
    // The negative side reaches one further: 9223372036854775808 is allowed only with a minus.
    // Subtracting from 0ull wraps in unsigned arithmetic, which avoids negating a signed value
    // that has no positive counterpart.
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1ull) return false;
    out = static_cast<long long>(0ull - magnitude);
  } else {
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
    out = static_cast<long long>(magnitude);
  }
  return true;
}

bool parseDouble(const std::string& text, double& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::general);
  // Text left over after the number, as in "1.5m", is a failure, although out already holds 1.5 by
  // then.
  return ec == std::errc() && ptr == last;
}

std::string formatNumber(double value) {
  if (value == 0.0) return "0";  // also -0
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

std::string expectedText(const FieldType& type) { return kindNoun(type.kind); }

namespace {

// One reader per field kind (numbers, vectors and colours use the readers above), so readField
// only dispatches. A reader that fails leaves through ctx.fail and never returns.

void readBool(const FieldType&, const YAML::Node& node, void* address, const std::string& field, FieldReadContext& ctx) {
  // Just these two lower-case spellings pass; yes, on or True are refused.
  if (!node.IsScalar() || (node.Scalar() != "true" && node.Scalar() != "false")) ctx.fail(node, field, "expected true or false");
  *static_cast<bool*>(address) = node.Scalar() == "true";
}

void readInt32(const FieldType&, const YAML::Node& node, void* address, const std::string& field, FieldReadContext& ctx) {
  long long v = 0;
  if (!node.IsScalar() || !parseInt64(node.Scalar(), v)) ctx.fail(node, field, "expected an integer");
  // Parsing to 64 bits first lets 3000000000 be reported as out of range rather than as no
  // integer.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    ctx.fail(node, field, "integer out of range");
  }
  *static_cast<std::int32_t*>(address) = static_cast<std::int32_t>(v);
}

void readString(const FieldType&, const YAML::Node& node, void* address, const std::string& field, FieldReadContext& ctx) {
  auto& text = *static_cast<std::string*>(address);
  // An empty value or ~ is null and clears the text. Other scalars are taken as written, so 007
  // stays "007".
  if (node.IsNull()) {
    text.clear();
    return;
  }
  if (!node.IsScalar()) ctx.fail(node, field, "expected a text");
  text = node.Scalar();
}

void readEnum(const FieldType& type, const YAML::Node& node, void* address, const std::string& field, FieldReadContext& ctx) {
  const EnumInfo* info = registry().enumInfo(type.valueType);
  if (!info) ctx.fail(node, field, "the field's enum type is not registered");
  if (!node.IsScalar()) ctx.fail(node, field, "expected a value of " + info->name);
  const auto v = info->valueOf(node.Scalar());
  if (!v) {
    std::string names;
    for (const auto& [n, value] : info->values) names += (names.empty() ? "" : ", ") + n;
    ctx.fail(node, field, "'" + node.Scalar() + "' is not a value of " + info->name + " (" + names + ")");
  }
  info->set(address, *v);
}

// An integer of bits (negative numbers are their 32-bit pattern) or a list of layer numbers.
void readLayerMask(const FieldType& type, const YAML::Node& node, void* address, const std::string& field,
                   FieldReadContext& ctx) {
  auto& mask = *static_cast<LayerMask*>(address);
  long long v = 0;
  if (node.IsScalar() && parseInt64(node.Scalar(), v)) {
    // Signed and unsigned spellings of 32 bits both fit: -1 and 4294967295 each give 0xFFFFFFFF. A
    // scalar that is not an integer skips this block and fails the list check below.
    if (v < std::numeric_limits<std::int32_t>::min() || v > static_cast<long long>(0xFFFFFFFFu)) {
      ctx.fail(node, field, "layer mask out of range");
    }
    mask.bits = static_cast<std::uint32_t>(v);
    return;
  }
  if (!node.IsSequence()) ctx.fail(node, field, std::string("expected ") + kindNoun(type.kind));
  // Cleared because the layers are OR-ed in: [0, 3] gives 1 | 8 = 9, and an empty list gives 0.
  // The 0..31 check also keeps the shift within the 32 bits of 1u.
  mask.bits = 0;
  for (std::size_t i = 0; i < node.size(); ++i) {
    long long layer = 0;
    if (!node[i].IsScalar() || !parseInt64(node[i].Scalar(), layer) || layer < 0 || layer > 31) {
      ctx.fail(node[i], field, "expected a layer number 0..31");
    }
    mask.bits |= 1u << layer;
  }
}

void readKey(const FieldType&, const YAML::Node& node, void* address, const std::string& field, FieldReadContext& ctx) {
  if (!node.IsScalar()) ctx.fail(node, field, "expected a key name");
  const auto key = keyFromName(node.Scalar());
  if (!key) ctx.fail(node, field, "'" + node.Scalar() + "' is not a key name");
  *static_cast<Key*>(address) = *key;
}

void readAsset(const FieldType& type, const YAML::Node& node, void* address, const std::string& field, FieldReadContext& ctx) {
  auto& asset = *static_cast<AssetRefBase*>(address);
  // Null clears the reference without asking the context, while an empty quoted name is an error.
  if (node.IsNull()) {
    asset = AssetRefBase{};
    return;
  }
  if (!node.IsScalar() || node.Scalar().empty()) ctx.fail(node, field, "expected a " + type.assetKind + " name");
  ctx.asset(type, asset, node.Scalar(), node, field);
}

// An object path; a component reference may also name the component type: {path: P, type: T}.
// The reference is resolved by the context once the whole file is built.
void readReference(const FieldType& type, const YAML::Node& node, void* address, const std::string& field,
                   FieldReadContext& ctx) {
  auto& ref = *static_cast<RefBase*>(address);
  // Reset first, so a null node leaves an empty reference rather than the old target.
  ref.reset();
  if (node.IsNull()) return;
  if (node.IsScalar()) {
    ctx.reference(type, ref, node.Scalar(), {}, node, field);
    return;
  }
  if (type.kind != FieldKind::ComponentRef || !node.IsMap()) ctx.fail(node, field, std::string("expected ") + kindNoun(type.kind));
  std::string path, typeName;
  for (const auto& kv : node) {
    // A key that is not a scalar becomes an empty string, which matches neither name and so
    // reaches the failing branch.
    const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
    if (key == "path" && kv.second.IsScalar()) path = kv.second.Scalar();
    else if (key == "type" && kv.second.IsScalar()) typeName = kv.second.Scalar();
    else ctx.fail(kv.first, field, "a component reference has only 'path' and 'type'");
  }
  if (path.empty()) ctx.fail(node, field, "a component reference needs a path");
  // Without a type key typeName is empty, just as in the plain path form.
  ctx.reference(type, ref, path, typeName, node["path"], field);
}

void readArray(const FieldType& type, const YAML::Node& node, void* address, const std::string& field, FieldReadContext& ctx) {
  if (!node.IsSequence()) ctx.fail(node, field, "expected a list");
  // Sized once before any element is read: element addresses stay valid for the references
  // that wait for the end of the file.
  type.array.resize(address, 0);
  // Going through zero drops the old elements, so a record that leaves fields out does not keep
  // values of the element formerly at its index.
  type.array.resize(address, node.size());
  for (std::size_t i = 0; i < node.size(); ++i) {
    readField(*type.element, node[i], type.array.at(address, i), field + "[" + std::to_string(i) + "]", ctx);
  }
}

// Fields the map leaves out keep the value they already had, so an empty map changes nothing.
void readRecord(const FieldType& type, const YAML::Node& node, void* address, const std::string& field, FieldReadContext& ctx) {
  const RecordInfo* rec = registry().record(type.valueType);
  if (!rec) ctx.fail(node, field, "the field's record type is not registered");
  if (!node.IsMap()) ctx.fail(node, field, "expected a map of " + rec->name + " fields");
  std::vector<std::string> seen;
  for (const auto& kv : node) {
    const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
    const FieldInfo* f = rec->findField(key);
    if (!f) ctx.fail(kv.first, field, rec->name + " has no field '" + key + "'");
    // Iterating a YAML map yields repeated keys one by one; without this check the later value
    // would silently win.
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) ctx.fail(kv.first, field, "field '" + key + "' is set twice");
    seen.push_back(key);
    readField(f->type, kv.second, f->address(address), field + "." + key, ctx);
  }
}

}  // namespace

// The casts are unchecked, so address must point at an object of the very type that the FieldType
// describes. The vector cases pass the address of element 0 and step on from there, which relies
// on the components being floats that lie next to each other.
void readField(const FieldType& type, const YAML::Node& node, void* address, const std::string& field,
               FieldReadContext& ctx) {
  switch (type.kind) {
    case FieldKind::Bool: return readBool(type, node, address, field, ctx);
    case FieldKind::Int32: return readInt32(type, node, address, field, ctx);
    case FieldKind::Float: *static_cast<float*>(address) = readFloat(node, field, ctx); return;
    case FieldKind::Double: *static_cast<double*>(address) = readNumber(node, field, ctx); return;
    case FieldKind::String: return readString(type, node, address, field, ctx);
    case FieldKind::Vec2: return readFloats(node, &(*static_cast<Vec2*>(address))[0], 2, field, ctx);
    case FieldKind::Vec3: return readFloats(node, &(*static_cast<Vec3*>(address))[0], 3, field, ctx);
    case FieldKind::Vec4: return readFloats(node, &(*static_cast<Vec4*>(address))[0], 4, field, ctx);
    case FieldKind::Color: *static_cast<Color*>(address) = readColor(node, field, ctx); return;
    case FieldKind::Enum: return readEnum(type, node, address, field, ctx);
    case FieldKind::LayerMask: return readLayerMask(type, node, address, field, ctx);
    case FieldKind::Key: return readKey(type, node, address, field, ctx);
    case FieldKind::Asset: return readAsset(type, node, address, field, ctx);
    case FieldKind::ObjectRef:
    case FieldKind::TransformRef:
    case FieldKind::ComponentRef: return readReference(type, node, address, field, ctx);
    case FieldKind::Array: return readArray(type, node, address, field, ctx);
    case FieldKind::Record: return readRecord(type, node, address, field, ctx);
  }
}

namespace {

// Flow applies to the next sequence only, so short lists stay on one line, as [1, 2.5, 0], without
// changing the style around them.
void writeFloats(const float* v, std::size_t n, YAML::Emitter& out) {
  out << YAML::Flow << YAML::BeginSeq;
  for (std::size_t i = 0; i < n; ++i) out << formatNumber(v[i]);
  out << YAML::EndSeq;
}

// A component gives the path of its object. Null and other types give an empty string, as
// dynamic_cast of null is null.
std::string pathOf(const Object* o) {
  if (const auto* go = dynamic_cast<const GameObject*>(o)) return go->path();
  if (const auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().path();
  return {};
}

// Writers for the kinds that take more than a line; each writes what its reader reads.

void writeDouble(double value, YAML::Emitter& out) {
  char buf[64];
  // Fifteen digits print 0.1 as 0.1, where seventeen would give 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  out << buf;
}

void writeColor(const Color& c, YAML::Emitter& out) {
  const float v[4] = {c.r, c.g, c.b, c.a};
  writeFloats(v, 4, out);
}

// The value's name; a value the enum does not name is written as its number.
void writeEnum(const FieldType& type, const void* address, YAML::Emitter& out) {
  const EnumInfo* info = registry().enumInfo(type.valueType);
  if (!info) {
    out << YAML::Null;
    return;
  }
  const std::int64_t v = info->get(address);
  if (const std::string* n = info->nameOf(v)) out << *n;
  else out << std::to_string(v);
}

// Writes the list form even if the file had an integer: bits 0 and 3 become [0, 3], and an empty
// mask becomes [], which reads back as 0.
void writeLayerMask(const LayerMask& mask, YAML::Emitter& out) {
  out << YAML::Flow << YAML::BeginSeq;
  for (int i = 0; i < 32; ++i) {
    if (mask.contains(i)) out << std::to_string(i);
  }
  out << YAML::EndSeq;
}

void writeAsset(const AssetRefBase& asset, YAML::Emitter& out) {
  if (asset.name.empty() && !asset.object) out << YAML::Null;
  else out << asset.name;
}

void writeObjectRef(const RefBase& ref, YAML::Emitter& out) {
  const Object* o = ref.object();
  if (!o) out << YAML::Null;
  else out << pathOf(o);
}

// The path alone names only the object; the type says which component on it is meant. An empty
// reference, or one to something other than a component, becomes null.
void writeComponentRef(const RefBase& ref, YAML::Emitter& out) {
  const auto* c = dynamic_cast<const Component*>(ref.object());
  if (!c) {
    out << YAML::Null;
    return;
  }
  out << YAML::Flow << YAML::BeginMap << YAML::Key << "path" << YAML::Value << pathOf(c) << YAML::Key << "type"
      << YAML::Value << c->typeName() << YAML::EndMap;
}

void writeArray(const FieldType& type, const void* address, YAML::Emitter& out) {
  const std::size_t n = type.array.size(address);
  // A block list has no way to show zero elements. In flow style it is [], which readArray
  // accepts, whereas an empty value would be null and fail there.
  if (n == 0) {
    out << YAML::Flow;
  }
  out << YAML::BeginSeq;
  // at takes a mutable address, hence the const_cast; writeField only reads the element.
  for (std::size_t i = 0; i < n; ++i) writeField(*type.element, type.array.at(const_cast<void*>(address), i), out);
  out << YAML::EndSeq;
}

void writeRecord(const FieldType& type, const void* address, YAML::Emitter& out) {
  const RecordInfo* rec = registry().record(type.valueType);
  if (!rec) {
    out << YAML::Null;
    return;
  }
  out << YAML::BeginMap;
  // Every field is written, whatever its value, in the order of rec->fields.
  for (const FieldInfo& f : rec->fields) {
    out << YAML::Key << f.name << YAML::Value;
    writeField(f.type, f.address(const_cast<void*>(address)), out);
  }
  out << YAML::EndMap;
}

}  // namespace

void writeField(const FieldType& type, const void* address, YAML::Emitter& out) {
  switch (type.kind) {
    case FieldKind::Bool: out << (*static_cast<const bool*>(address) ? "true" : "false"); return;
    case FieldKind::Int32: out << std::to_string(*static_cast<const std::int32_t*>(address)); return;
    case FieldKind::Float: out << formatNumber(*static_cast<const float*>(address)); return;
    case FieldKind::Double: return writeDouble(*static_cast<const double*>(address), out);
    // Quoted so that texts such as ~ or null read back as text; unquoted they would be null and
    // readString would clear the field.
    case FieldKind::String: out << YAML::DoubleQuoted << *static_cast<const std::string*>(address); return;
    case FieldKind::Vec2: return writeFloats(&(*static_cast<const Vec2*>(address))[0], 2, out);
    case FieldKind::Vec3: return writeFloats(&(*static_cast<const Vec3*>(address))[0], 3, out);
    case FieldKind::Vec4: return writeFloats(&(*static_cast<const Vec4*>(address))[0], 4, out);
    case FieldKind::Color: return writeColor(*static_cast<const Color*>(address), out);
    case FieldKind::Enum: return writeEnum(type, address, out);
    case FieldKind::LayerMask: return writeLayerMask(*static_cast<const LayerMask*>(address), out);
    case FieldKind::Key: out << std::string(keyName(*static_cast<const Key*>(address))); return;
    case FieldKind::Asset: return writeAsset(*static_cast<const AssetRefBase*>(address), out);
    case FieldKind::ObjectRef:
    case FieldKind::TransformRef: return writeObjectRef(*static_cast<const RefBase*>(address), out);
    case FieldKind::ComponentRef: return writeComponentRef(*static_cast<const RefBase*>(address), out);
    case FieldKind::Array: return writeArray(type, address, out);
    case FieldKind::Record: return writeRecord(type, address, out);
  }
}

std::string fieldText(const FieldType& type, const void* address) {
  YAML::Emitter out;
  // Groups nested in a flow group are flow too, so even a list of records comes out inline instead
  // of spread over lines.
  out << YAML::Flow;
  writeField(type, address, out);
  return std::string(out.c_str());
}

}  // namespace engine::data
