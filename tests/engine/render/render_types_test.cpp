/*
 * Checks that the render components can be found by name together with their fields, and that
 * assets can be loaded by name. Registration goes into a registry local to the test, so the result
 * does not depend on what other tests registered.
 */
#include "engine/render/render_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderTypes, ComponentsAndTheirFieldsAreRegistered) {
  engine::TypeRegistry r;
  engine::registerRenderTypes(r);
  // Each list is the least that must be present, so a new field does not break the test, but
  // renaming or dropping a listed one does.
  const std::pair<const char*, std::vector<const char*>> expected[] = {
      {"MeshRenderer", {"mesh", "material", "castShadows", "receiveShadows"}},
      {"Camera", {"fieldOfView", "depth", "clearFlags", "cullingMask"}},
      {"Light", {"color", "intensity", "shadows"}},
      {"RenderEnvironment", {"fog", "fogStart", "fogEnd", "skyTop"}},
      {"ParticleEmitter", {"emit", "rate", "lifetime", "speed", "spread", "gravity", "worldSpace", "collisions",
                           "collidesWith", "startColor", "endColor"}},
      {"OrbitCameraRig", {"anchor", "distance", "yaw", "pitch"}},
      {"Animation", {"clips", "clip", "playAutomatically"}},
      {"StripMesh", {"points", "width"}},
      {"HeapMesh", {"radius", "seed"}},
  };
  for (const auto& [type, fields] : expected) {
    const engine::TypeInfo* info = r.find(type);
    // Stops the test here, since info is dereferenced just below.
    ASSERT_NE(info, nullptr) << type;
    std::vector<std::string> names;
    for (const engine::FieldInfo* f : r.allFields(*info)) names.push_back(f->name);
    for (const char* f : fields) EXPECT_NE(std::find(names.begin(), names.end(), f), names.end()) << type << "." << f;
  }
  const engine::FieldInfo* mesh = r.find("MeshRenderer")->findField("mesh");
  EXPECT_EQ(mesh->type.assetKind, "mesh");
  // The same type must also be found by its C++ type, not just by its name.
  EXPECT_NE(r.find(typeid(engine::MeshRenderer))->findField("material"), nullptr);
  EXPECT_NE(r.findMethod(*r.find("ParticleEmitter"), "burst"), nullptr);
}

TEST(RenderTypes, AssetLoadersByName) {
  EXPECT_NE(engine::loadMeshAsset("cylinder"), nullptr);
  EXPECT_NE(engine::loadMaterialAsset("asphalt"), nullptr);
  EXPECT_NE(engine::loadTextureByName("particle"), nullptr);
  // An unknown name gives null, not a substitute mesh.
  EXPECT_EQ(engine::loadMeshAsset("nope"), nullptr);
}

}  // namespace
