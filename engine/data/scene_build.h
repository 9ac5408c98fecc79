#pragma once
// Internal to engine/data: the walk that turns a parsed scene or prefab file into objects.

#include "engine/data/scene_loader.h"

#include <yaml-cpp/yaml.h>

#include <memory>
#include <string>

namespace engine {

/// A file's YAML tree, kept by the loader: a prefab placed a hundred times is read once.
struct ParsedFile {
  std::string display;
  YAML::Node root;
};

namespace data {

/// Thrown inside a build and caught where the load started; it never leaves engine/data.
struct LoadFailure {
  SceneError error;
};

SceneError errorAt(const std::string& file, const YAML::Mark& mark, std::string objectPath, std::string field,
                   std::string message);
/// The node's position, or the null mark for a node that has none.
YAML::Mark markOf(const YAML::Node& node);
/// Parses a file's text; a syntax error throws LoadFailure.
std::shared_ptr<ParsedFile> parseFile(const std::string& text, const std::string& display);

/// Builds the objects of a scene (or prefab) file into the loader's world, as inert templates
/// when `inert`. On a problem destroys what it built, before anything woke, and throws.
void buildFile(SceneFileLoader& loader, const std::shared_ptr<const ParsedFile>& doc, bool inert, bool prefab);
/// Builds a prefab file as the loader's template `name`; throws like buildFile.
GameObject& buildTemplate(SceneFileLoader& loader, const std::string& name, const std::shared_ptr<const ParsedFile>& doc);

}  // namespace data
}  // namespace engine
