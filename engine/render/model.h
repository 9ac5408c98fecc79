#pragma once
// Models: the node hierarchy, meshes and materials of a glTF binary file (.glb) under
// assets/models/, converted once at load into the engine's conventions.
//
// glTF is right-handed with +X to the model's left; the engine is left-handed with +X right.
// The loader mirrors x (positions, normals, node translations), turns rotations round to match
// (quaternion (x, y, z, w) becomes (x, -y, -z, w)) and reverses the triangle winding, so a part on
// the model's left in the modelling tool stays on its left in the game, and faces still face out.
//
// Every primitive of a glTF mesh that differs from the others only in base colour is merged into
// one engine mesh whose vertex colours carry the colours: a machine part drawn in five paints is
// one draw call. Primitives that differ in texture, emission, blending or sidedness stay parts of
// their own. Meshes are shared by every node and every copy that uses them.
//
// A node may carry a far version, drawn instead of its parts by a camera farther than its
// farDistance: a node "<Name>_far" beside a sibling "<Name>" that has a mesh (docs/scene-format.md).
//
// Scenes use models in two ways (docs/scene-format.md): `model: mixer_truck` on an object builds
// each node as a child object with its mesh renderers, and a mesh or material named
// "mixer_truck/Drum" is the mesh or material of the node Drum alone.

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// How far from a camera a model node's far version takes over, in metres: beyond it a
/// building's window bands and edges are a pixel or two wide.
inline constexpr float kModelFarDistance = 70.0f;

/// One drawable piece of a node: a mesh and the material it is drawn with.
struct ModelPart {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
};

struct ModelNode {
  std::string name;
  int parent = -1;                  ///< index into Model::nodes, -1 for a root node
  Vec3 position{0.0f};              ///< local pose, engine conventions; the node's origin is its pivot
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  std::vector<ModelPart> parts;     ///< empty for a node without a mesh (a pivot or an anchor)
  /// The far version, one per part in the same order (in the node's own frame); a part without
  /// a mesh here is not drawn at distance. Empty when the node has no far version.
  std::vector<ModelPart> farParts;
  float farDistance = 0.0f;         ///< kModelFarDistance with a far version, else 0
};

class Model {
 public:
  std::string name;
  std::vector<ModelNode> nodes;     ///< parents before their children, siblings in file order

  /// The node of that name; nullptr when there is none or more than one.
  const ModelNode* find(std::string_view nodeName) const;
  /// The triangles of the near parts (what a close camera draws); far parts are not counted.
  std::size_t triangleCount() const;
};

/// Limits on what a model file may ask for; far beyond any model of the game.
struct ModelLimits {
  std::size_t maxFileBytes = 64u << 20;
  std::size_t maxNodes = 4096;
  std::size_t maxVertices = 2'000'000;   ///< all primitives together
  std::size_t maxTriangles = 2'000'000;
  int maxDepth = 64;
};

/// Reads a .glb held in memory. `name` names the model in log lines and in the names of its
/// meshes and materials. A file that is not a valid glTF binary within the limits logs one error
/// line and gives nullptr.
std::shared_ptr<Model> loadModelFromMemory(const std::uint8_t* data, std::size_t size, const std::string& name,
                                           const ModelLimits& limits = {});
/// Reads a .glb file (bounded before it is read); nullptr after one error line.
std::shared_ptr<Model> loadModelFile(const std::string& path, const std::string& name,
                                     const ModelLimits& limits = {});

/// The model assets/models/<name>.glb, loaded once and shared; nullptr (logged) when the name is
/// not a plain model name or the file is missing or bad. Its meshes' sources read the file again.
std::shared_ptr<Model> modelAsset(const std::string& name);
/// Lets go of models read again for their meshes' arrays: a frame that makes the arrays of many
/// meshes of one model (a new GL context) reads its file once. The renderer calls it after each frame.
void forgetReloadedModels();

/// "mixer_truck/Drum" → the first part of node Drum of model mixer_truck; "mixer_truck/Drum#1" its
/// second part. nullptr (logged) when the model or node is missing or the node has no mesh.
std::shared_ptr<Mesh> modelMesh(const std::string& assetName);
std::shared_ptr<Material> modelMaterial(const std::string& assetName);

/// Builds the model's nodes as children of `parent`, each with a MeshRenderer per part (its
/// farMesh and farDistance set from the node's far version, if any), and returns the objects
/// made with their paths relative to `parent` ("Chassis/Drum").
std::vector<std::pair<std::string, GameObject*>> instantiateModel(const Model& model, GameObject& parent);

}  // namespace engine
