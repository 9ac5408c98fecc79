#pragma once
// A rope hanging from an anchor transform, with a hook object at its end. It is a chain of
// particles solved by position-based dynamics each physics step (before the rigid bodies move,
// so a kinematic body on the hook follows the same step). The rope does not collide; the hook
// carries whatever colliders scene data gives it.
//
// The rest length is what the rope would measure unstretched. Changing it adds or removes rope
// at the anchor end, like a winch: the first segment grows or shrinks and particles are added
// or removed next to the anchor, while the rope below slides along its own path by the change,
// so the hook rises or drops by exactly that much and the rope keeps its shape.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_system.h"

#include <vector>

namespace engine {

class Rope : public Behaviour {
 public:
  static constexpr float kMinLength = 0.05f;

  Rope() = default;
  /// Copies the settings; the copy lays out its own particles when it is enabled.
  Rope(const Rope& other)
      : Behaviour(other),
        anchor(other.anchor),
        hook(other.hook),
        segmentLength(other.segmentLength),
        iterations(other.iterations),
        damping(other.damping),
        restLength_(other.restLength_) {}

  // Settings (scene data).
  Ref<Transform> anchor;       ///< where the rope hangs from; empty: this object
  Ref<Transform> hook;         ///< moved to the rope's end every step; may be empty
  float segmentLength = 0.25f; ///< particle spacing
  int iterations = 12;         ///< constraint passes per step
  float damping = 0.05f;       ///< fraction of velocity lost per step

  /// The rest length asked for last (clamped to at least kMinLength).
  float restLength() const { return restLength_; }
  /// Adds or removes rope at the anchor end.
  void setRestLength(float length);
  /// Distance along the particles as they are now (stretch included).
  float currentLength() const;
  const std::vector<Vec3>& particles() const { return positions_; }
  Vec3 endPosition() const { return positions_.empty() ? Vec3(0.0f) : positions_.back(); }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override { onDisable(); }

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  friend class PhysicsSystem;
  /// The number of segments for the rest length; sets the anchor segment's length.
  int splitRestLength();
  void layOut();
  void resize();
  void simulate(float dt, const Vec3& gravity);
  Vec3 anchorPosition() const;
  float restLength_ = 5.0f;
  float firstSegment_ = 0.0f;  // rest length of the segment at the anchor
  std::vector<Vec3> positions_;
  std::vector<Vec3> previous_;
  bool registered_ = false;
};

/// The length cursor of a rope: reads the rope's rest length and changes it.
class RopeCursor : public Behaviour {
 public:
  Ref<Rope> rope;  ///< empty: the rope on this object or its nearest parent

  Rope* target() const;
  float restLength() const;
  /// Changes the rope's rest length; it reads this value from then on.
  void changeLength(float newLength);

  static void registerType(TypeRegistry& registry);
};

}  // namespace engine
