#pragma once
// A camera rig that orbits and follows an anchor transform: drag to orbit, pinch or scroll to
// zoom. Put it on the camera's object (or on a parent of it); setAnchor switches what it orbits.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <map>

namespace engine {

class TypeRegistry;

/// Tells camera rigs which pointers the UI owns, so holding a drive button does not also orbit
/// the camera. The app provides one to the world (world.provide) wired to the UI system.
struct PointerOwnership {
  std::function<bool(std::int64_t pointerId)> onUi;
};

class OrbitCameraRig : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  Ref<Transform> anchor;          ///< what the camera orbits and follows; none: it stays put
  Vec3 targetOffset{0.0f, 1.5f, 0.0f};  ///< looked-at point above the anchor, world axes
  float distance = 12.0f;
  float minDistance = 4.0f;
  float maxDistance = 40.0f;
  float yaw = 0.0f;               ///< degrees about world up; 0 looks along +Z
  float pitch = 20.0f;            ///< degrees, positive looks down
  float minPitch = 5.0f;
  float maxPitch = 80.0f;
  float orbitSpeed = 0.25f;       ///< degrees per pixel dragged
  float zoomSpeed = 1.5f;         ///< metres per zoom step
  float followSharpness = 8.0f;   ///< how fast the orbit centre catches up (1/s); 0: at once
  bool followAnchorYaw = false;   ///< keep the yaw relative to the anchor's heading
  bool inputEnabled = true;

  void setAnchor(Transform* t);
  Transform* getAnchor() const { return anchor.get(); }

  void start() override;
  void lateUpdate() override;

  /// Places the camera for the current yaw, pitch and distance around the centre (no input).
  void snap();

 private:
  void place();
  Vec3 centre_{0.0f};
  bool haveCentre_ = false;
  bool dragging_ = false;
  std::int64_t dragPointer_ = -1;
  Vec2 lastPointer_{0.0f};
  float pinchStart_ = 0.0f;
  std::map<std::int64_t, Vec2> pointersDown_;
};

}  // namespace engine
