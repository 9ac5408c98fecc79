#include "engine/render/render_types.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/data/asset_loaders.h"
#include "engine/data/model_instancer.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/render/orbit_camera_rig.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/script_screenshot.h"
#include "engine/render/texture.h"

namespace engine {

void registerRenderAssetLoaders() {
  AssetLoaders& loaders = assetLoaders();
  loaders.add<Mesh>(&loadMeshAsset);
  loaders.add<Material>(&loadMaterialAsset);
  loaders.add<Texture>(&loadTextureByName);
  loaders.add<Sprite>(&loadSpriteByName);
  // A picture that cannot be loaded shows as a magenta and black checkerboard: plainly wrong on
  // screen, while the scene around it still plays.
  loaders.addStandIn<Texture>([] { return missingPictureTexture(); });
  // Each call makes a new Sprite, but all of them wrap the same shared texture.
  loaders.addStandIn<Sprite>([] {
    auto s = std::make_shared<Sprite>(missingPictureTexture());
    s->name = "missing picture";
    return s;
  });
  // On failure the hook fills error and returns false before touching made, so the caller's list
  // keeps what it held.
  setModelInstantiator([](GameObject& parent, const std::string& name, std::vector<std::pair<std::string, GameObject*>>& made,
                          std::string& error) {
    auto model = modelAsset(name);
    if (!model) {
      error = "cannot load model '" + name + "' (assets/models/" + name + ".glb)";
      return false;
    }
    made = instantiateModel(*model, parent);
    return true;
  });
}

void registerRenderTypes(TypeRegistry& r) {
  registerRenderAssetLoaders();
  registerScreenshotAction();
  r.addEnum<CameraClear>("CameraClear", {{"Sky", CameraClear::Sky}, {"SolidColor", CameraClear::SolidColor},
                                         {"DepthOnly", CameraClear::DepthOnly}});
  r.addEnum<LightType>("LightType", {{"Directional", LightType::Directional}});
  r.addEnum<WrapMode>("WrapMode", {{"Once", WrapMode::Once}, {"Loop", WrapMode::Loop},
                                   {"PingPong", WrapMode::PingPong}, {"ClampForever", WrapMode::ClampForever}});

  Renderer::registerType(r);
  MeshRenderer::registerType(r);
  StripMesh::registerType(r);
  HeapMesh::registerType(r);
  Camera::registerType(r);
  Light::registerType(r);
  RenderEnvironment::registerType(r);
  ParticleEmitter::registerType(r);
  OrbitCameraRig::registerType(r);
  // Records are registered from the inside out: a track's keys are AnimationKey values and a
  // clip's tracks are AnimationTrack values.
  r.addRecord<AnimationKey>("AnimationKey")
      .field("time", &AnimationKey::time)
      .field("position", &AnimationKey::position)
      .field("rotation", &AnimationKey::rotation)
      .field("scale", &AnimationKey::scale);
  r.addRecord<AnimationTrack>("AnimationTrack")
      .field("path", &AnimationTrack::path)
      .field("animatePosition", &AnimationTrack::animatePosition)
      .field("animateRotation", &AnimationTrack::animateRotation)
      .field("animateScale", &AnimationTrack::animateScale)
      .field("keys", &AnimationTrack::keys);
  r.addRecord<AnimationClip>("AnimationClip")
      .field("name", &AnimationClip::name)
      .field("wrapMode", &AnimationClip::wrapMode)
      .field("tracks", &AnimationClip::tracks);
  Animation::registerType(r);
}

std::shared_ptr<Mesh> loadMeshAsset(const std::string& name) {
  // The slash alone decides the route: "box" is looked up among the built-ins, and a name with a
  // slash never reaches them or the error logged below.
  if (name.find('/') != std::string::npos) return modelMesh(name);  // "mixer_truck/Drum"
  auto m = builtinMesh(name);
  if (!m) Log::error("unknown mesh \"{}\"", name);
  return m;
}

std::shared_ptr<Material> loadMaterialAsset(const std::string& name) {
  if (name.find('/') != std::string::npos) return modelMaterial(name);
  return builtinMaterial(name);
}

std::shared_ptr<Texture> loadTextureByName(const std::string& name) {
  // Generated textures come first, so one of them hides a file asked for by the same name.
  if (auto t = builtinTexture(name)) return t;
  return loadTextureAsset(name);
}

std::shared_ptr<Sprite> loadSpriteByName(const std::string& name) { return loadSpriteAsset(name); }

std::shared_ptr<Texture> missingPictureTexture() {
  static const std::shared_ptr<Texture> texture = [] {
    constexpr int kSize = 8;  // squares of one texel, drawn sharp
    std::vector<std::uint8_t> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        std::uint8_t* p = px.data() + (y * kSize + x) * 4;
        // Even x + y is magenta: (0,0) is magenta and (1,0) black. As the side is even, (7,0) is
        // black and meets a magenta (0,0) when the picture repeats, so the pattern tiles without a
        // seam.
        const bool magenta = ((x + y) & 1) == 0;
        p[0] = magenta ? 255 : 0;
        p[1] = 0;
        p[2] = magenta ? 255 : 0;
        p[3] = 255;
      }
    }
    auto t = Texture::fromRgba(kSize, kSize, std::move(px), "missing picture");
    t->filter = TextureFilter::Nearest;
    // Smaller mip levels would average the squares into one dull purple and lose the pattern at a
    // distance.
    t->mipmaps = false;
    t->wrap = TextureWrap::Repeat;
    return t;
  }();
  return texture;
}

}  // namespace engine
