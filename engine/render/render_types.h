#pragma once
// Registration of the render module's component types and its asset loaders.

#include <memory>
#include <string>

namespace engine {

class TypeRegistry;
class Mesh;
class Material;
class Texture;
class Sprite;

/// MeshRenderer, StripMesh, HeapMesh, Camera, Light, RenderEnvironment, ParticleEmitter,
/// OrbitCameraRig, Animation, with their tunable fields; also registers the asset loaders below.
void registerRenderTypes(TypeRegistry& registry);
/// Registers the loaders of the mesh, material, texture and sprite kinds with assetLoaders().
void registerRenderAssetLoaders();

// Asset loaders by scene-data name, for the scene loader's asset kinds:
//   mesh:     "box" ("cube"), "plane", "quad", "cylinder", "sphere", "capsule", "cone", "wedge", "patch"
//   material: a palette name ("asphalt", "grass", "water", ...) or "#rrggbb[aa]", optionally
//             ":unlit", ":transparent", ":emissive" or ":double"
//   texture:  a generated texture ("asphalt", "grass", "particle", ...) or a PNG under assets/
//   sprite:   a PNG under assets/ (the whole image)
// Each returns nullptr (after logging) for a name it does not know.
std::shared_ptr<Mesh> loadMeshAsset(const std::string& name);
std::shared_ptr<Material> loadMaterialAsset(const std::string& name);
std::shared_ptr<Texture> loadTextureByName(const std::string& name);
std::shared_ptr<Sprite> loadSpriteByName(const std::string& name);
/// The placeholder drawn for a sprite or texture that could not be loaded.
std::shared_ptr<Texture> missingPictureTexture();

}  // namespace engine
