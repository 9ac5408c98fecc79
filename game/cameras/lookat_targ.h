#pragma once
// Turns its object to face a target every frame, keeping world up as up: the guide arrow over
// the machine, aimed by the level setup at the place the player must reach. With no target it
// keeps its rotation; a target assigned later is faced from the next frame on.
//
// A guide arrow seen from a chase camera may lean instead: it turns level towards the target and
// tips up by up to `lean` degrees when the way is straight ahead of the camera. When the way
// lies behind the camera, or the target close below, it lies flat and swings round along the
// ground (at `turnSpeed`), never flipping: aimed exactly, an arrow high over its machine points
// at the machine (a target close below) or at the camera (one behind), and the player sees a
// dot, not a way.
//
// Given a `route` (the road points of a loop, in driving order), a leaning arrow leads along
// the road instead of straight at the target: to the target once it lies a short way ahead on
// the route, else to the point `lookAhead` metres further along the road, in the direction the
// machine is heading. So a target behind the machine, or round a corner past buildings, is
// reached by driving on round the loop, and the arrow never points through a block.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace engine {
class Camera;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace game {

class LookatTarg final : public engine::Behaviour {
 public:
  /// What to face; may be empty.
  engine::Ref<engine::Transform> Target;
  /// 0 (the default): face the target exactly. Above 0: turn level and lean by up to this many
  /// degrees as seen from the camera that draws the scene.
  float lean = 0.0f;
  /// Degrees per second a leaning arrow swings round.
  float turnSpeed = 240.0f;
  /// Road points of a loop, in driving order; empty: straight at the target.
  std::vector<engine::Ref<engine::Transform>> route;
  /// Metres ahead along the route the arrow leads to.
  float lookAhead = 14.0f;

  void update() override;

  /// The point the arrow shows the way to this frame (the target itself without a route).
  engine::Vec3 aimPoint() const { return aim_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  const engine::Transform* viewer();
  engine::Vec3 alongRoute(const engine::Vec3& from, const engine::Vec3& goal) const;
  engine::Ref<engine::Camera> camera_;
  engine::Vec3 aim_{0.0f};
  float yaw_ = 0.0f;
  bool haveYaw_ = false;
};

}  // namespace game
