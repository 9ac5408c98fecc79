/*
 * Turns pointer drags, pinches and zoom steps into yaw, pitch and distance, and places its
 * transform that far back from a centre trailing the anchor. Input in lateUpdate changes the three
 * values without limits; place() then clamps them, updates the centre and writes the pose.
 * haveCentre_ tells place() whether it may ease the centre from its last value or must take it
 * afresh, which is why snap() and setAnchor() clear it.
 */
#include "engine/render/orbit_camera_rig.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <map>

namespace engine {

void OrbitCameraRig::setAnchor(Transform* t) {
  anchor = Ref<Transform>(t);
  haveCentre_ = false;  // jump to the new anchor instead of sliding across the map
}

void OrbitCameraRig::start() { snap(); }

void OrbitCameraRig::snap() {
  haveCentre_ = false;
  place();
}

void OrbitCameraRig::lateUpdate() {
  if (inputEnabled) {
    const Input& in = world().input();
    // Pointers down this frame or earlier: one drags the orbit, two pinch the zoom.
    auto& down = pointersDown_;
    const PointerOwnership* owner = world().get<PointerOwnership>();
    for (const PointerEvent& e : in.pointerEvents()) {
      if (e.phase == PointerEvent::Phase::Down) {
        // A press the UI owns never enters the map, so its later moves cannot drag or pinch.
        if (owner && owner->onUi && owner->onUi(e.pointerId)) continue;
        down[e.pointerId] = e.position;
        if (down.size() == 1) {
          dragging_ = true;
          dragPointer_ = e.pointerId;
          lastPointer_ = e.position;
        } else if (down.size() == 2) {
          dragging_ = false;
          pinchStart_ = glm::distance(down.begin()->second, std::next(down.begin())->second);
        }
      } else if (e.phase == PointerEvent::Phase::Move) {
        if (down.count(e.pointerId)) down[e.pointerId] = e.position;
        if (down.size() >= 2) {
          const float d = glm::distance(down.begin()->second, std::next(down.begin())->second);
          // pinchStart_ is renewed on each move, so an event applies just its own ratio: fingers
          // going from 100 to 125 pixels apart scale the distance by 0.8. Gaps of a pixel or less
          // are left out because the ratio would explode near zero.
          if (pinchStart_ > 1.0f && d > 1.0f) distance *= pinchStart_ / d;
          pinchStart_ = d;
        } else if (dragging_ && e.pointerId == dragPointer_) {
          const Vec2 delta = e.position - lastPointer_;
          lastPointer_ = e.position;
          yaw += delta.x * orbitSpeed;
          pitch -= delta.y * orbitSpeed;  // origin bottom-left: dragging up looks up
        }
      } else {
        down.erase(e.pointerId);
        if (e.pointerId == dragPointer_) dragging_ = false;
        // The finger left after a pinch takes over the drag from its own last position, so the
        // view does not jump.
        if (down.size() == 1) {
          dragging_ = true;
          dragPointer_ = down.begin()->first;
          lastPointer_ = down.begin()->second;
        }
      }
    }
    distance -= in.zoomThisFrame() * zoomSpeed;
  }
  place();
}

void OrbitCameraRig::place() {
  pitch = glm::clamp(pitch, minPitch, maxPitch);
  distance = glm::clamp(distance, minDistance, glm::max(minDistance, maxDistance));
  yaw = wrapAngle360(yaw);
  Transform* a = anchor.get();
  if (a) {
    const Vec3 target = a->position() + targetOffset;
    const float dt = world().time().unscaledDeltaTime;
    if (!haveCentre_ || followSharpness <= 0.0f) {
      centre_ = target;
    } else {
      // Exponential easing does not depend on the frame rate: at sharpness 8 and with a still
      // target, one step of 1/30 s closes about 23% of the gap, as do two of 1/60 s.
      const float k = 1.0f - std::exp(-followSharpness * dt);
      centre_ += (target - centre_) * k;
    }
    haveCentre_ = true;
  } else if (!haveCentre_) {
    // No anchor: orbit the point the camera looks at now.
    centre_ = transform().position() + transform().forward() * distance;
    // Held from here on: derived again each frame with the new distance, the centre would move
    // along with a zoom and leave the camera where it was.
    haveCentre_ = true;
  }
  float heading = yaw;
  if (followAnchorYaw && a) heading += a->eulerAngles().y;
  const Quat rot = quatFromEuler({pitch, heading, 0.0f});
  transform().setPositionAndRotation(centre_ - rot * kForward * distance, rot);
}

void OrbitCameraRig::registerType(TypeRegistry& r) {
  r.add<OrbitCameraRig>("OrbitCameraRig")
      .field("anchor", &OrbitCameraRig::anchor)
      .field("targetOffset", &OrbitCameraRig::targetOffset)
      .field("distance", &OrbitCameraRig::distance)
      .field("minDistance", &OrbitCameraRig::minDistance)
      .field("maxDistance", &OrbitCameraRig::maxDistance)
      .field("yaw", &OrbitCameraRig::yaw)
      .field("pitch", &OrbitCameraRig::pitch)
      .field("minPitch", &OrbitCameraRig::minPitch)
      .field("maxPitch", &OrbitCameraRig::maxPitch)
      .field("orbitSpeed", &OrbitCameraRig::orbitSpeed)
      .field("zoomSpeed", &OrbitCameraRig::zoomSpeed)
      .field("followSharpness", &OrbitCameraRig::followSharpness)
      .field("followAnchorYaw", &OrbitCameraRig::followAnchorYaw)
      .field("inputEnabled", &OrbitCameraRig::inputEnabled)
      .executionOrder(100);
}

}  // namespace engine
