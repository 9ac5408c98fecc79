/*
 * Keeps a position, rotation and scale relative to a parent and derives the world pose from them
 * on demand. Setters store local values and mark the transform and its descendants dirty;
 * localToWorld rebuilds the cached matrix when it is next asked for. World setters convert into
 * the parent's space and go through the local ones, which refuse bad input. Parent and child links
 * must always agree, so setParent changes both sides together.
 */
#include "engine/core/transform.h"

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cassert>

namespace engine {

// Copies the local pose only; the parent, the children and the cached matrix are not taken from
// the source.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::markDirty() {
  // Counted before the early return, so changes to an already dirty transform still show in
  // changeCount_.
  ++changeCount_;
  if (dirty_) return;  // children of a dirty transform are dirty already
  dirty_ = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
  if (!acceptInput(isFinite(p), "Transform: a position that is not a number was refused")) return;
  localPosition_ = p;
  markDirty();
}

void Transform::setLocalRotation(const Quat& r) {
  // The dot product is the squared length, so anything no longer than 1e-6 is refused before
  // normalize would divide by it.
  if (!acceptInput(isFinite(r) && glm::dot(r, r) > 1e-12f, "Transform: a rotation that is not a number or zero was refused")) return;
  localRotation_ = glm::normalize(r);
  markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
  if (!acceptInput(isFinite(s), "Transform: a scale that is not a number was refused")) return;
  localScale_ = s;
  markDirty();
}

void Transform::setLocalPose(const Vec3& p, const Quat& r) {
  // One check covers both values, so a bad rotation also keeps the new position out.
  if (!acceptInput(isFinite(p) && isFinite(r) && glm::dot(r, r) > 1e-12f, "Transform: a pose that is not a number was refused")) return;
  localPosition_ = p;
  localRotation_ = glm::normalize(r);
  markDirty();
}

const Mat4& Transform::localToWorld() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    // The parent is brought up to date first, so a clean transform has clean ancestors; markDirty
    // relies on this when it stops early. With a parent at x = 10 and scale 2, local x = 3 gives
    // world x = 16.
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Quat Transform::rotation() const {
  // Built from the quaternions and not from the matrix, so scale does not leak into it. It is not
  // cached and walks up the parents on each call.
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
  const Mat4& m = localToWorld();
  // Column lengths carry no sign, so a scale of -2 reads as 2.
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::setPosition(const Vec3& p) {
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p);
}

void Transform::setRotation(const Quat& r) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& r) {
  // Each half is checked on its own here, unlike in setLocalPose, so one may be refused while the
  // other is stored.
  setPosition(p);
  setRotation(r);
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }
// Uses the rotation alone, so the length of the vector is kept whatever the scale.
Vec3 Transform::transformDirection(const Vec3& local) const { return rotation() * local; }
Vec3 Transform::inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

void Transform::translate(const Vec3& delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
  const Quat q = quatFromEuler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; the world case multiplies on
    // the left.
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  // With the target practically at this position there is no direction to face, so the rotation
  // stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  const Vec3 f = glm::normalize(dir);
  Vec3 up = worldUp;
  // Looking along the up vector: any perpendicular up will do.
  if (glm::length(glm::cross(up, f)) < 1e-6f) up = std::abs(f.y) < 0.9f ? kUp : kForward;
  setRotation(glm::quatLookAtLH(f, up));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // The assert vanishes in builds with NDEBUG, and a cycle would make root and localToWorld run
  // without end, so callers must rule it out.
  assert(newParent != this && !(newParent && newParent->isChildOf(*this)) && "cycle in the scene graph");
  // The world pose is read while the old parent is still linked, since it depends on that parent.
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  // Clearing the flag keeps markDirty from returning early, so it reaches the children.
  dirty_ = false;
  markDirty();
  if (worldPositionStays) {
    // Written directly after markDirty, which is enough because the reads below refresh only the
    // parent's side and leave this transform dirty.
    localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : r;
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    // World scale 6 under a parent of scale 2 gives local scale 3. The floor of 1e-6 avoids
    // dividing by zero.
    localScale_ = s / glm::max(ps, Vec3(1e-6f));
  }
  gameObject().parentChanged();
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::find(std::string_view path) const {
  const Transform* t = this;
  // Each pass matches one path segment against direct children, and the first match wins:
  // "ui/score" finds ui here, then score under it. A miss ends with null, and an empty path
  // returns this transform.
  while (!path.empty() && t) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject().name() == name) {
        next = c;
        break;
      }
    }
    t = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the erase, when the list is one shorter: moving A in A, B, C to index 2 or 9
  // gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
  gameObject().world().structureChanged();
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // Starts at the parent, so a transform is not its own child, and it matches ancestors at any
  // depth.
  for (const Transform* t = parent_; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

}  // namespace engine
