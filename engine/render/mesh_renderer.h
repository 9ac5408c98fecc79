#pragma once
// Renderer components. Switching a renderer off (setEnabled(false)) hides its mesh and keeps
// everything else about the object (colliders, children) as it is.
//
// Far meshes: a renderer with farDistance > 0 draws farMesh instead of mesh for a camera farther
// than farDistance from the centre of its world bounds, and nothing there when farMesh is empty.
// The near mesh's bounds decide both visibility and that distance, so the two meshes switch at
// the same place whatever their shapes. A camera's shadow map makes the same choice from the
// same camera, so a shadow always matches what is drawn.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class TypeRegistry;

/// Anything the renderer draws; the on/off switch is the behaviour's enabled flag.
class Renderer : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  bool castShadows = true;
  bool receiveShadows = true;
};

class MeshRenderer : public Renderer {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  AssetRef<Mesh> mesh;
  AssetRef<Material> material;
  AssetRef<Mesh> farMesh;   ///< drawn beyond farDistance instead of mesh; empty: nothing there
  float farDistance = 0.0f; ///< metres from the camera to the bounds' centre; 0: mesh at any distance

  void setMesh(std::shared_ptr<Mesh> m) { mesh = named(std::move(m)); }
  void setFarMesh(std::shared_ptr<Mesh> m) { farMesh = named(std::move(m)); }
  void setMaterial(std::shared_ptr<Material> m) { material = named(std::move(m)); }

 private:
  /// A reference under the asset's own name, as a scene file would name it.
  template <class T>
  static AssetRef<T> named(std::shared_ptr<T> asset) {
    std::string name = asset ? asset->name : std::string();
    return AssetRef<T>(std::move(name), std::move(asset));
  }
};

/// Builds a strip mesh along its points (object space) for the MeshRenderer on its object.
class StripMesh : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  std::vector<Vec3> points;
  float width = 6.0f;
  float thickness = 0.1f;
  float uvLength = 6.0f;

  void awake() override { rebuild(); }
  /// Call after changing the points at run time.
  void rebuild();
};

/// Gives the MeshRenderer on its object a heap mesh (an irregular disc with a rim).
class HeapMesh : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  float radius = 0.5f;
  std::int32_t segments = 20;
  std::int32_t seed = 1;
  float roughness = 0.25f;

  void awake() override { rebuild(); }
  void rebuild();
};

}  // namespace engine
