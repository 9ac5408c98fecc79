#pragma once
// Keeps the machine a camera follows in sight. It runs after the camera's rig has placed the
// camera (the orbit rig, the follow camera or the crane's framing) and corrects that pose:
//
//   - Pull-in: when fixed scenery (any solid collider without a rigid body: buildings, ruins,
//     walls, bridges) lies between the point the camera looks at and the camera's near plane,
//     the camera moves in along its own line of sight to just short of it, keeping its
//     direction. The four corners of the near plane are tested, not only its centre, so a wall
//     met at a slant never shows its inside; a last overlap test keeps the near plane out of any
//     collider. When the way clears the camera eases back out instead of jumping. Where the
//     camera would have to come in close (a wall right beside the machine on the camera's side,
//     a corner), the view turns about the machine to a side with more room, and back behind it
//     once there is room there again.
//   - See-through: whatever still stands between the camera and the machine (a piece the
//     pull-in cannot pass, scenery without a collider listed in `seeThrough` such as an arch's
//     ribs) fades until the way is clear again.
//
// While the crane camera on the same object frames the crane's work, it keeps that framing and
// only fades what stands between the camera and the hook or the next target.
//
// Put it on the camera object beside its rig.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/cameras/see_through.h"

#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

class CameraSight final : public engine::Behaviour {
 public:
  /// Runs after every rig: the orbit rig (100), the crane camera (110) and the follow camera (1000).
  static constexpr int kExecutionOrder = 1010;

  /// What to keep in sight; empty: what the rig on the same object follows.
  engine::Ref<engine::Transform> target;
  /// Layers of the scenery that blocks the sight.
  engine::LayerMask mask;
  /// Room kept between the near plane and a blocking surface, metres.
  float clearance = 0.35f;
  /// The camera never comes closer than this to the point it looks at (it would stand in the
  /// machine); what still blocks the sight from there fades.
  float closest = 5.0f;
  /// How fast the camera moves back out once the way is clear, metres per second.
  float easeOut = 10.0f;
  /// Scenery without colliders that fades when it stands in the way.
  std::vector<engine::Ref<engine::GameObject>> seeThrough;
  /// How see-through a faded piece gets.
  float fadeAlpha = 0.25f;

  void lateUpdate() override;
  void onDisable() override;

  /// Metres the camera was moved in along its line this frame (0 when nothing blocked it).
  float pulledIn() const { return pulledIn_; }
  /// Degrees the view is turned about the machine to find room (0 unless a wall stood there).
  float turned() const { return turn_; }
  /// How solid a part is drawn now (1 unless it is faded).
  float opacity(const engine::MeshRenderer& part) const { return fader_.opacity(part); }

  static void registerType(engine::TypeRegistry& registry);

 private:
  const engine::Transform* followed(engine::Vec3& pivot) const;
  float clearDistance(const engine::Vec3& look, const engine::Vec3& back, float want) const;
  bool nearPlaneInside(const engine::Vec3& eye) const;
  void fadeBetween(const engine::Vec3& eye, const engine::Vec3& point);
  void collectParts();

  SeeThrough fader_;
  std::vector<engine::MeshRenderer*> parts_;
  bool partsFound_ = false;
  std::size_t collectedFrom_ = 0;
  float reach_ = -1.0f;  ///< distance from the look point the camera stood at last frame; -1: none yet
  float pulledIn_ = 0.0f;
  float turn_ = 0.0f;  ///< degrees the view is turned about the look point to find room
};

}  // namespace game
