#pragma once
// Position, rotation and scale of a GameObject, and its place in the scene graph.
//
// Local values are stored; world values are derived through the parents and cached until
// something above changes. Euler angles are degrees, applied Z, X, then Y, read back in [0, 360).

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);

  // Local pose, relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& r);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
  void setLocalPose(const Vec3& p, const Quat& r);

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  /// World scale, ignoring any shear from rotated, non-uniformly scaled parents.
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& r);
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  void setPositionAndRotation(const Vec3& p, const Quat& r);

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const;
  Vec3 inverseTransformDirection(const Vec3& world) const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }

  /// Moves by delta along its own axes (Self) or the world's.
  void translate(const Vec3& delta, Space space = Space::Self);
  /// Rotates by Euler angles about its own axes (Self) or the world's.
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  /// Turns so forward points at target, with up as close to worldUp as it can be.
  void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
  void lookAt(const Transform& target, const Vec3& worldUp = kUp) { lookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
  void setParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  /// Child by name; "a/b" walks down the path. Searches direct children only per step.
  Transform* find(std::string_view path) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const Transform& ancestor) const;
  const std::vector<Transform*>& children() const { return children_; }

  /// Rises whenever this transform's world pose may have changed (its own pose, a parent's, or
  /// re-parenting), so systems can poll for changes without comparing matrices.
  std::uint64_t changeCount() const { return changeCount_; }

 private:
  void markDirty();
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1.0f};
  mutable bool dirty_ = true;
  std::uint64_t changeCount_ = 0;
  friend class World;
  friend class GameObject;
};

}  // namespace engine
