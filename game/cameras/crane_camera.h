#pragma once
// The crane operator's view. While the driving camera's orbit rig is anchored on the crane's
// superstructure (a crane level once the truck is parked), this takes over the camera after the
// rig has placed it: it frames the turntable, the hook with whatever hangs on it and the next
// target the guide arrow points at (the load to take, or the slot it goes into), seen from
// behind and to one side of the work so the boom does not hide the hook. It picks the side
// whose view no building blocks, keeps it until that view is blocked, and eases towards the
// new framing as the hook moves. When the rig is anchored on anything else it does nothing.
//
// Put it on the camera object with the OrbitCameraRig; it runs after the rig in every frame.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class CraneCamera final : public engine::Behaviour {
 public:
  /// The crane's superstructure: the rig anchored on it means the crane is being worked.
  engine::Ref<engine::GameObject> crane;
  engine::Ref<engine::GameObject> hook;
  /// The guide arrow; the target its LookatTarg faces is framed too.
  engine::Ref<engine::GameObject> pointer;
  float pitch = 35.0f;        ///< degrees, positive looks down
  float sideAngle = 45.0f;    ///< degrees between the view and the line from the crane to the work
  float hangBelow = 5.0f;     ///< metres under the hook kept in view (a hanging load)
  float margin = 1.4f;        ///< room around the framed points (the HUD covers the edges)
  float minDistance = 16.0f;
  float maxDistance = 70.0f;
  float sharpness = 3.0f;     ///< how fast the view eases to its framing (1/s)

  void lateUpdate() override;

  /// Whether the camera is framing the crane this frame.
  bool framing() const { return framing_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  struct Framing {
    engine::Vec3 centre{0.0f};
    float yaw = 0.0f;
    float distance = 0.0f;
  };
  Framing frame(float side) const;
  engine::Vec3 eye(const Framing& f) const;
  bool blocked(const Framing& f) const;

  Framing current_;
  float side_ = 1.0f;
  bool framing_ = false;
};

}  // namespace game
