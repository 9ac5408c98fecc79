#pragma once
// Perspective cameras, the sun and the scene's light and air.
//
// Every active and enabled camera renders each frame, lower depth first (later ones draw over
// earlier ones, e.g. a cutscene camera at depth 1 over the vehicle camera at 0). A camera is
// shown and hidden by activating its object.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

class World;

enum class CameraClear { Sky, SolidColor, DepthOnly };

class Camera : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  float fieldOfView = 60.0f;     ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  Vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  ///< x, y, width, height as fractions, origin bottom-left
  LayerMask cullingMask;

  /// View matrix in GL's right-handed eye space (looking down -Z) for this camera's object.
  Mat4 viewMatrix() const;
  /// GL clip-space projection for the aspect ratio width / height.
  Mat4 projectionMatrix(float aspect) const;
  /// World-space ray through a pixel (origin bottom-left) of a screen of the given size.
  void screenRay(const Vec2& pixel, const Vec2& screen, Vec3& origin, Vec3& direction) const;
};

/// The camera the player sees: of the active cameras, the one drawn last (the highest depth).
/// `cached` keeps the answer between calls and is looked for again only once that camera stops
/// drawing, so something that asks every frame does not walk the world every frame.
Camera* shownCamera(World& world, Ref<Camera>& cached);

enum class LightType { Directional };

/// The sun. The first active one lights the scene; its forward axis is where the light goes.
class Light : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  LightType type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.75f;
  float shadowDistance = 80.0f;   ///< metres from the camera that get shadows
};

/// Ambient light, sky gradient and fog of the scene (the first active one is used; without one
/// the renderer uses these defaults).
class RenderEnvironment : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  Color skyTop{0.36f, 0.58f, 0.86f, 1.0f};
  Color skyHorizon{0.80f, 0.87f, 0.92f, 1.0f};
  Color groundColor{0.50f, 0.47f, 0.42f, 1.0f};   ///< below the horizon and bounce light
  Color ambientSky{0.55f, 0.62f, 0.72f, 1.0f};
  Color ambientGround{0.40f, 0.36f, 0.30f, 1.0f};
  float ambientIntensity = 0.55f;
  bool fog = true;
  Color fogColor{0.80f, 0.86f, 0.91f, 1.0f};
  float fogStart = 40.0f;
  float fogEnd = 320.0f;
};

}  // namespace engine
