#pragma once
// The crane operator's view. While the driving camera's orbit rig is anchored on the crane's
// superstructure (a crane level once the truck is parked), this takes over the camera after the
// rig has placed it: it frames the turntable, the hook with whatever hangs on it and the next
// target the guide arrow points at (the load to take, or the slot it goes into), seen from
// behind and to one side of the work so the boom does not hide the hook. It keeps its side of
// the work while nothing blocks the sight of the hook and the target, else it turns to the
// next side that is clear (the other side, then further round), and eases towards the new
// framing as the hook moves. What blocks: fixed colliders (buildings), and the drawn parts of
// the `obstacles` (scenery without colliders, such as an arch's ribs over a deck). When the
// rig is anchored on anything else it does nothing.
//
// The side it looks from is reckoned from the target, not the hook, so swinging the boom moves
// the framing smoothly and does not swing the view. SwitchView (the CAM button) changes to a
// view straight down over the hook, with the target beside it and the top of the screen away
// from the crane, and back. While it frames the crane it hands the hook's drop guide the target
// the arrow shows, so the guide's disc turns green over it.
//
// Put it on the camera object with the OrbitCameraRig; it runs after the rig in every frame.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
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
  /// Scenery whose drawn parts (their boxes) block the view though they have no collider.
  std::vector<engine::Ref<engine::GameObject>> obstacles;
  float pitch = 35.0f;        ///< degrees, positive looks down
  float sideAngle = 45.0f;    ///< degrees between the view and the line from the crane to the work
  float hangBelow = 5.0f;     ///< metres under the hook kept in view (a hanging load)
  float margin = 1.4f;        ///< room around the framed points (the HUD covers the edges)
  float minDistance = 16.0f;
  float maxDistance = 70.0f;
  float sharpness = 3.0f;     ///< how fast the view eases to its framing (1/s)
  float overHeight = 14.0f;   ///< least height of the view down over the hook above what it frames

  /// The side view and the view down over the hook, in turn.
  void SwitchView();
  bool topView() const { return topView_; }

  void lateUpdate() override;

  /// Whether the camera is framing the crane this frame.
  bool framing() const { return framing_; }
  /// The points the framing keeps in sight this frame: the turntable, the hook, the target.
  const std::vector<engine::Vec3>& sights() const { return sights_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  struct Framing {
    engine::Vec3 centre{0.0f};
    float yaw = 0.0f;
    float distance = 0.0f;
  };
  Framing frame(float offset) const;
  engine::Vec3 eye(const Framing& f) const;
  bool blocked(const Framing& f);
  bool blockedBetween(const engine::Vec3& from, const engine::Vec3& to);

  Framing current_;
  float offset_ = 0.0f;  ///< degrees the view is turned from the line crane-to-work
  bool haveOffset_ = false;
  double sinceCheck_ = 0.0;  ///< unscaled seconds since the sight lines were last looked at
  std::vector<engine::Vec3> sights_;  ///< the points that must be seen (turntable, hook, target)
  std::vector<engine::MeshRenderer*> obstacleParts_;
  bool obstaclesFound_ = false;
  bool framing_ = false;
  engine::Ref<engine::Transform> lastTarget_;
  bool topView_ = false;
  bool wasTopView_ = false;
  static constexpr float kTopPitch = 88.0f;
  float viewPitch() const;
};

}  // namespace game
