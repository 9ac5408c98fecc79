#pragma once
// The type registry: every component type registers once, by name, with its tunable fields,
// its callable methods and its execution order. The same registry loads scenes, binds UI
// buttons, serves invoke-by-name, lets the scene checker validate files and dumps objects.
//
//   void GameManager::registerType(engine::TypeRegistry& r) {
//     r.add<GameManager>("GameManager")
//         .field("pnPause", &GameManager::pnPause)
//         .method("btn_pause", &GameManager::btn_pause)
//         .executionOrder(-10);
//   }

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/key.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

namespace engine {

/// A set of the 32 physics and camera layers, by bit.
struct LayerMask {
  std::uint32_t bits = 0xFFFFFFFFu;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

enum class FieldKind {
  Bool, Int32, Float, Double, String, Vec2, Vec3, Vec4, Color, Enum, LayerMask, Key,
  Asset, ObjectRef, TransformRef, ComponentRef, Array, Record,
};

struct FieldType;

/// Type-erased access to a std::vector<E>.
struct ArrayOps {
  std::size_t (*size)(const void* vec) = nullptr;
  void (*resize)(void* vec, std::size_t n) = nullptr;
  void* (*at)(void* vec, std::size_t i) = nullptr;
};

struct FieldType {
  FieldKind kind = FieldKind::Int32;
  std::type_index valueType = typeid(void);  ///< C++ type of the value (enum, record, component)
  std::string assetKind;                     ///< Asset: AssetKind<T>::name
  bool (*accepts)(const Object*) = nullptr;  ///< ComponentRef: is the object of the referenced type
  std::shared_ptr<const FieldType> element;  ///< Array: the element type
  ArrayOps array;                            ///< Array
};

/// What a set reference must lead to: an object that carries a component of a type.
struct CarriedComponent {
  std::type_index type = typeid(void);
  bool (*on)(const GameObject&) = nullptr;
};

struct FieldInfo {
  std::string name;
  FieldType type;
  std::function<void*(void* self)> address;  ///< self is the registered C++ type
  /// A reference the component cannot work without: a scene that leaves it empty does not load
  /// (nor pass the scene check), and unsetRequired() names it for components built in code. For
  /// an array of references, every element must be set.
  bool required = false;
  /// Required only where this other reference field of the type is set (a next slot's marker
  /// where there is a next slot); empty: always.
  std::string requiredIfSet;
  /// When set, the reference leads to an object carrying this component.
  std::optional<CarriedComponent> carrying;
};

/// Names and values of a registered enum.
struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, std::int64_t>> values;
  std::int64_t (*get)(const void*) = nullptr;
  void (*set)(void*, std::int64_t) = nullptr;
  std::optional<std::int64_t> valueOf(std::string_view n) const;
  const std::string* nameOf(std::int64_t v) const;
};

/// A plain record (a struct of fields) stored inside components, e.g. an ad sequence.
struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* findField(std::string_view n) const;
};

using MethodArg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { None, Int, Float, String };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  int executionOrder = 0;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::function<Component*(GameObject&)> addTo;  ///< adds a new component of this type
  std::function<void*(Component*)> self;          ///< Component* -> pointer to the registered type
  std::vector<std::type_index> bases;             ///< registered bases whose fields and methods apply

  const FieldInfo* findField(std::string_view n) const;
  const MethodInfo* findMethod(std::string_view n) const;
};

template <class M> struct IsVector : std::false_type {};
template <class E> struct IsVector<std::vector<E>> : std::true_type { using Element = E; };
template <class M> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class M> struct IsAssetRef : std::false_type {};
template <class T> struct IsAssetRef<AssetRef<T>> : std::true_type { using Target = T; };

/// The field type of a C++ member type.
template <class M>
FieldType fieldTypeOf() {
  FieldType t;
  t.valueType = typeid(M);
  if constexpr (std::is_same_v<M, bool>) t.kind = FieldKind::Bool;
  else if constexpr (std::is_same_v<M, std::int32_t>) t.kind = FieldKind::Int32;
  else if constexpr (std::is_same_v<M, float>) t.kind = FieldKind::Float;
  else if constexpr (std::is_same_v<M, double>) t.kind = FieldKind::Double;
  else if constexpr (std::is_same_v<M, std::string>) t.kind = FieldKind::String;
  else if constexpr (std::is_same_v<M, Vec2>) t.kind = FieldKind::Vec2;
  else if constexpr (std::is_same_v<M, Vec3>) t.kind = FieldKind::Vec3;
  else if constexpr (std::is_same_v<M, Vec4>) t.kind = FieldKind::Vec4;
  else if constexpr (std::is_same_v<M, Color>) t.kind = FieldKind::Color;
  else if constexpr (std::is_same_v<M, LayerMask>) t.kind = FieldKind::LayerMask;
  else if constexpr (std::is_same_v<M, Key>) t.kind = FieldKind::Key;
  else if constexpr (std::is_enum_v<M>) t.kind = FieldKind::Enum;
  else if constexpr (IsAssetRef<M>::value) {
    t.kind = FieldKind::Asset;
    t.assetKind = AssetKind<typename IsAssetRef<M>::Target>::name;
  } else if constexpr (IsRef<M>::value) {
    using Target = typename IsRef<M>::Target;
    t.valueType = typeid(Target);
    if constexpr (std::is_same_v<Target, GameObject>) t.kind = FieldKind::ObjectRef;
    else if constexpr (std::is_same_v<Target, Transform>) t.kind = FieldKind::TransformRef;
    else {
      static_assert(std::is_base_of_v<Component, Target>, "Ref fields hold objects, transforms or components");
      t.kind = FieldKind::ComponentRef;
      t.accepts = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
    }
  } else if constexpr (IsVector<M>::value) {
    using E = typename IsVector<M>::Element;
    t.kind = FieldKind::Array;
    t.element = std::make_shared<const FieldType>(fieldTypeOf<E>());
    t.array.size = [](const void* v) { return static_cast<const std::vector<E>*>(v)->size(); };
    t.array.resize = [](void* v, std::size_t n) { static_cast<std::vector<E>*>(v)->resize(n); };
    t.array.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<std::vector<E>*>(v))[i]; };
  } else {
    static_assert(std::is_class_v<M>, "unsupported field type");
    t.kind = FieldKind::Record;  // registered with TypeRegistry::addRecord<M>()
  }
  return t;
}

template <class T, class Info>
class FieldListBuilder {
 public:
  explicit FieldListBuilder(Info& info) : info_(&info) {}
  template <class M>
  FieldListBuilder& field(std::string name, M T::*member) {
    info_->fields.push_back(FieldInfo{std::move(name), fieldTypeOf<M>(),
                                      [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }});
    return *this;
  }

 protected:
  Info* info_;
};

template <class T>
class TypeBuilder : public FieldListBuilder<T, TypeInfo> {
  using Base = FieldListBuilder<T, TypeInfo>;

 public:
  explicit TypeBuilder(TypeInfo& info) : Base(info) {}
  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    Base::field(std::move(name), member);
    return *this;
  }
  /// Marks the field just added as a required reference (object, transform or component, or an
  /// array of them: then each element).
  TypeBuilder& required() {
    referenceField("required").required = true;
    return *this;
  }
  /// The field just added is required where `other` (a reference field added before it) is set.
  TypeBuilder& requiredIfSet(std::string other) {
    if (!this->info_->findField(other)) {
      throw std::logic_error(this->info_->name + "." + this->info_->fields.back().name + ": no field " + other + " before it");
    }
    FieldInfo& f = referenceField("required");
    f.required = true;
    f.requiredIfSet = std::move(other);
    return *this;
  }
  /// The reference just added, when set, leads to an object carrying a C (the ship with its
  /// ShipController); C is named by its registered name.
  template <class C>
  TypeBuilder& carrying() {
    static_assert(std::is_base_of_v<Component, C>);
    referenceField("carrying a component").carrying =
        CarriedComponent{typeid(C), [](const GameObject& go) { return go.getComponent<C>() != nullptr; }};
    return *this;
  }
  TypeBuilder& method(std::string name, void (T::*fn)()) {
    return add(std::move(name), ArgKind::None, [fn](Component& c, const MethodArg&) { (cast(c).*fn)(); });
  }
  TypeBuilder& method(std::string name, void (T::*fn)(int)) {
    return add(std::move(name), ArgKind::Int,
               [fn](Component& c, const MethodArg& a) { (cast(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0); });
  }
  TypeBuilder& method(std::string name, void (T::*fn)(float)) {
    return add(std::move(name), ArgKind::Float, [fn](Component& c, const MethodArg& a) {
      (cast(c).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
    });
  }
  TypeBuilder& method(std::string name, void (T::*fn)(std::string)) {
    return add(std::move(name), ArgKind::String, [fn](Component& c, const MethodArg& a) {
      (cast(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string());
    });
  }
  /// Lower runs Start and Update earlier; the default is 0.
  TypeBuilder& executionOrder(int order) {
    this->info_->executionOrder = order;
    return *this;
  }
  /// Fields and methods of a registered base type apply to this type too.
  template <class B>
  TypeBuilder& inherits() {
    static_assert(std::is_base_of_v<B, T>);
    this->info_->bases.push_back(typeid(B));
    return *this;
  }

 private:
  static T& cast(Component& c) { return static_cast<T&>(c); }
  FieldInfo& referenceField(const char* mark) {
    FieldInfo& f = this->info_->fields.back();
    FieldKind k = f.type.kind;
    if (k == FieldKind::Array && f.type.element) k = f.type.element->kind;
    if (k != FieldKind::ObjectRef && k != FieldKind::TransformRef && k != FieldKind::ComponentRef) {
      throw std::logic_error(this->info_->name + "." + f.name + ": only a reference can be " + mark);
    }
    return f;
  }
  TypeBuilder& add(std::string name, ArgKind arg, std::function<void(Component&, const MethodArg&)> fn) {
    this->info_->methods.push_back(MethodInfo{std::move(name), arg, std::move(fn)});
    return *this;
  }
};

class TypeRegistry {
 public:
  /// Registers a component type under a name; registering a name twice replaces it.
  template <class T>
  TypeBuilder<T> add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = insert(std::move(name), typeid(T));
    info.addTo = [](GameObject& go) -> Component* { return go.addComponent<T>(); };
    info.self = [](Component* c) -> void* { return static_cast<T*>(c); };
    return TypeBuilder<T>(info);
  }
  template <class R>
  FieldListBuilder<R, RecordInfo> addRecord(std::string name) {
    RecordInfo& info = records_[typeid(R)];
    info = RecordInfo{std::move(name), {}};
    return FieldListBuilder<R, RecordInfo>(info);
  }
  template <class E>
  void addEnum(std::string name, std::vector<std::pair<std::string, E>> values) {
    EnumInfo info;
    info.name = std::move(name);
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<std::int64_t>(v));
    info.get = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const E*>(p)); };
    info.set = [](void* p, std::int64_t v) { *static_cast<E*>(p) = static_cast<E>(v); };
    enums_[typeid(E)] = std::move(info);
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  const RecordInfo* record(std::type_index type) const;
  const EnumInfo* enumInfo(std::type_index type) const;
  /// Fields of a type including those of its registered bases, bases first.
  std::vector<const FieldInfo*> allFields(const TypeInfo& type) const;
  /// A method of the type or of one of its registered bases.
  const MethodInfo* findMethod(const TypeInfo& type, std::string_view name) const;
  /// The type is `base` itself or has it among its registered bases (at any depth).
  bool derivesFrom(const TypeInfo* type, const TypeInfo* base) const;
  std::vector<const TypeInfo*> types() const;

 private:
  TypeInfo& insert(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::type_index, RecordInfo> records_;
  std::map<std::type_index, EnumInfo> enums_;
};

/// The process-wide registry; every module registers its types into it once at start-up.
TypeRegistry& registry();

/// A reference of a component that breaks its field's marks: the field ("rods[2]" for an element),
/// what is missing ("a required reference is not set", "/Levels/Level5/Ship has no
/// ShipController") and the reference itself.
struct ReferenceProblem {
  std::string field;
  std::string what;
  const RefBase* ref = nullptr;
};
/// Every such reference of the component (its type's fields and its registered bases'), in
/// registration order. The scene loader fails a load on the first; the scene check reports it.
std::vector<ReferenceProblem> referenceProblems(const Component& component);

/// The component's required reference fields that are empty, in registration order.
std::vector<std::string> unsetRequired(const Component& component);
/// The same names joined by ", " ("" when every required reference is set).
std::string unsetRequiredList(const Component& component);

}  // namespace engine
