#pragma once
// What code outside engine/data needs of the field reader, without its YAML: a registered
// field's value as the text a scene file writes, and the strict number conversions of the
// scene files. The game's autopilot checks and messages use these.

#include "engine/core/type_registry.h"

#include <string>

namespace engine::data {

/// Strict scalar conversions (the whole text must be the value).
bool parseInt64(const std::string& text, long long& out);
bool parseDouble(const std::string& text, double& out);

/// A short, stable text of a float for dumps ("0.5", "90", "-1.25").
std::string formatNumber(double value);

/// The field value at `address` in the one-line form a scene file writes it ("[1, 2, 3]").
std::string fieldText(const FieldType& type, const void* address);

}  // namespace engine::data
