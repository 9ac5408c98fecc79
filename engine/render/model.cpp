/*
 * Turns model names and part names into shared models, meshes and materials, and builds object
 * trees from them. modelAsset loads a file once, gives its meshes sources and keeps the model for
 * the rest of the run; modelMesh and modelMaterial reach it through findPart. When a released mesh
 * needs its arrays, its source reads the file into a second cache, which serves the model's other
 * meshes too until forgetReloadedModels empties it. Each cache has its own mutex.
 */
#include "engine/render/model.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

bool isModelName(std::string_view name) {
  // The name becomes part of a file path, and '/' and '#' separate the parts of an asset name, so
  // neither they nor dots are let through.
  if (name.empty() || name.size() > 128) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

/// "model/Node#k" → the part; logs and gives nullptr when it is not there.
const ModelPart* findPart(const std::string& assetName, const char* kind) {
  const auto slash = assetName.find('/');
  if (slash == std::string::npos) return nullptr;
  const std::string modelName = assetName.substr(0, slash);
  std::string nodeName = assetName.substr(slash + 1);
  std::size_t partIndex = 0;
  // "car/Wheel#2" gives model car, node Wheel and its third part; without '#' the first part is
  // meant.
  if (const auto hash = nodeName.rfind('#'); hash != std::string::npos) {
    const std::string digits = nodeName.substr(hash + 1);
    // At most three digits, all checked, so std::stoul below can neither throw nor overflow.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) {
      Log::error(std::string(kind) + " \"" + assetName + "\": a part number after '#' is a number");
      return nullptr;
    }
    partIndex = static_cast<std::size_t>(std::stoul(digits));
    nodeName.resize(hash);
  }
  auto model = modelAsset(modelName);
  if (!model) return nullptr;
  const ModelNode* node = model->find(nodeName);
  if (!node) {
    Log::error(std::string(kind) + " \"" + assetName + "\": model " + modelName + " has no single node named " + nodeName);
    return nullptr;
  }
  if (partIndex >= node->parts.size()) {
    Log::error(std::string(kind) + " \"" + assetName + "\": node " + nodeName + " has " +
               std::to_string(node->parts.size()) + " mesh part(s)");
    return nullptr;
  }
  // The pointer outlives the local shared_ptr because modelAsset's cache keeps the model and never
  // removes it.
  return &node->parts[partIndex];
}

}  // namespace

const ModelNode* Model::find(std::string_view nodeName) const {
  const ModelNode* found = nullptr;
  for (const ModelNode& n : nodes) {
    if (n.name != nodeName) continue;
    if (found) return nullptr;  // two nodes of that name: the name does not say which
    found = &n;
  }
  return found;
}

std::size_t Model::triangleCount() const {
  std::size_t sum = 0;
  for (const ModelNode& n : nodes) {
    // Counts the near parts only. Meshes whose arrays were released still report their triangles.
    for (const ModelPart& p : n.parts) sum += p.mesh ? p.mesh->triangleCount() : 0;
  }
  return sum;
}

namespace {
std::mutex reloadMutex;
std::map<std::string, std::shared_ptr<Model>>& reloadedModels() {
  static std::map<std::string, std::shared_ptr<Model>> models;
  return models;
}

std::shared_ptr<Model> reloadedModel(const std::string& name) {
  // Held while the file is read, so meshes of one model asking at the same time cause a single
  // read.
  std::lock_guard lock(reloadMutex);
  auto& models = reloadedModels();
  if (auto it = models.find(name); it != models.end()) return it->second;
  auto model = loadModelFile(assetsDir() + "/models/" + name + ".glb", name);
  // A failed read is not remembered, so the next request tries again.
  if (model) models.emplace(name, model);
  return model;
}

/// Gives each mesh of the model a source that copies its arrays from the same place (node, part,
/// near or far) of the file read again. A mesh shared by several places takes the first.
void giveMeshesSources(Model& model, const std::string& name) {
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    for (const bool far : {false, true}) {
      const std::vector<ModelPart>& parts = far ? model.nodes[n].farParts : model.nodes[n].parts;
      for (std::size_t k = 0; k < parts.size(); ++k) {
        Mesh* mesh = parts[k].mesh.get();
        if (!mesh || mesh->hasSource()) continue;
        // Captures the name and position rather than the model: a shared_ptr to it would let the
        // model keep itself alive through its own meshes.
        mesh->setSource([name, n, k, far](Mesh& out) {
          const auto again = reloadedModel(name);
          // The file may have changed since the first load, so each index is checked again.
          if (!again || n >= again->nodes.size()) return false;
          const std::vector<ModelPart>& sameParts = far ? again->nodes[n].farParts : again->nodes[n].parts;
          if (k >= sameParts.size() || !sameParts[k].mesh) return false;
          // Moves out of a copy, as the reloaded model stays cached and may be asked for the same
          // arrays again.
          out.takeArrays(Mesh(*sameParts[k].mesh));
          return true;
        });
      }
    }
  }
}
}  // namespace

void forgetReloadedModels() {
  // Frees the second copies of the arrays. A source that runs later simply reads its file again.
  std::lock_guard lock(reloadMutex);
  reloadedModels().clear();
}

std::shared_ptr<Model> modelAsset(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Model>> cache;
  if (!isModelName(name)) {
    Log::error("model \"" + name + "\": a model name is letters, digits, '_' and '-' (assets/models/<name>.glb)");
    return nullptr;
  }
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
  }
  // Loaded without the lock, so a slow read does not hold up other names. Two threads may both
  // load the same model; emplace keeps the first, and both callers get that one.
  auto model = loadModelFile(assetsDir() + "/models/" + name + ".glb", name);
  if (!model) return nullptr;
  giveMeshesSources(*model, name);
  std::lock_guard lock(mutex);
  return cache.emplace(name, std::move(model)).first->second;
}

std::shared_ptr<Mesh> modelMesh(const std::string& assetName) {
  const ModelPart* part = findPart(assetName, "mesh");
  return part ? part->mesh : nullptr;
}

std::shared_ptr<Material> modelMaterial(const std::string& assetName) {
  const ModelPart* part = findPart(assetName, "material");
  return part ? part->material : nullptr;
}

std::vector<std::pair<std::string, GameObject*>> instantiateModel(const Model& model, GameObject& parent) {
  std::vector<std::pair<std::string, GameObject*>> made;
  made.reserve(model.nodes.size());
  World& world = parent.world();
  for (const ModelNode& node : model.nodes) {
    // Parents have to come before their children in the list, as made is indexed by node number. A
    // node whose parent is negative or not made yet goes directly under the given object.
    const bool root = node.parent < 0 || static_cast<std::size_t>(node.parent) >= made.size();
    GameObject& above = root ? parent : *made[static_cast<std::size_t>(node.parent)].second;
    // The path grows from the parent's: Door under Body becomes "Body/Door", while the given
    // object's own name is left out.
    const std::string path = root ? node.name : made[static_cast<std::size_t>(node.parent)].first + "/" + node.name;
    GameObject& go = world.createObject(node.name, &above.transform());
    go.transform().setLocalPose(node.position, node.rotation);
    go.transform().setLocalScale(node.scale);
    for (std::size_t i = 0; i < node.parts.size(); ++i) {
      auto* r = go.addComponent<MeshRenderer>();
      r->setMesh(node.parts[i].mesh);
      r->setMaterial(node.parts[i].material);
      // Far parts pair with near ones by index. A part without a partner keeps farDistance at 0
      // and is drawn at any distance.
      if (i < node.farParts.size()) {
        r->setFarMesh(node.farParts[i].mesh);
        r->farDistance = node.farDistance;
      }
    }
    made.emplace_back(path, &go);
  }
  return made;
}

}  // namespace engine
