#pragma once
// Reading and writing the value of one registered field as YAML: every field kind of the type
// registry (numbers, strings, vectors, colours, enums, layer masks, keys, assets, references,
// arrays and records). Used by the scene loader and the debug dumps; internal to engine/data.

#include "engine/core/type_registry.h"
#include "engine/data/field_text.h"

#include <yaml-cpp/yaml.h>

#include <string>

namespace engine::data {

/// What reading a field needs from the scene being built.
class FieldReadContext {
 public:
  virtual ~FieldReadContext() = default;
  /// A reference to resolve once every object of the file exists. `typeName` is the component
  /// type the file asked for (may be empty).
  virtual void reference(const FieldType& type, RefBase& ref, const std::string& path, const std::string& typeName,
                         const YAML::Node& at, const std::string& field) = 0;
  /// Loads the named asset of the field's kind into `asset` (or fails).
  virtual void asset(const FieldType& type, AssetRefBase& asset, const std::string& name, const YAML::Node& at,
                     const std::string& field) = 0;
  /// Stops the load with a message about the value at `at`.
  [[noreturn]] virtual void fail(const YAML::Node& at, const std::string& field, const std::string& message) = 0;
};

/// Reads `node` into the field value at `address`. `field` names it in messages ("Type.name").
void readField(const FieldType& type, const YAML::Node& node, void* address, const std::string& field,
               FieldReadContext& context);

/// Writes the field value at `address` in the form readField reads.
void writeField(const FieldType& type, const void* address, YAML::Emitter& out);

/// Human name of a field kind for messages: "a number", "a list of 3 numbers".
std::string expectedText(const FieldType& type);


}  // namespace engine::data
