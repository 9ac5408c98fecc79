/*
 * Holds the settings of the collider components and passes changes on to the physics world.
 * Enabling hands the component to the physics system, which links a state to it through state_.
 * While that link exists, a setter stores its value, clamped where a range applies, and calls
 * refresh(), which has the Bullet shape rebuilt. Without the link the value is just stored and is
 * read when the collider is next enabled.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>

namespace engine {

void Collider::registerType(TypeRegistry& registry) {
  // The fields point straight at the members, so a value written through them skips the setters'
  // clamping and refresh(); buildShape applies its own minimum sizes.
  registry.add<Collider>("Collider")
      .field("isTrigger", &Collider::isTrigger_)
      .field("center", &Collider::center_)
      .field("friction", &Collider::friction_)
      .field("bounciness", &Collider::bounciness_);
}

void BoxCollider::registerType(TypeRegistry& registry) {
  registry.add<BoxCollider>("BoxCollider").inherits<Collider>().field("size", &BoxCollider::size_);
}

void SphereCollider::registerType(TypeRegistry& registry) {
  registry.add<SphereCollider>("SphereCollider").inherits<Collider>().field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::registerType(TypeRegistry& registry) {
  registry.addEnum<CapsuleDirection>("CapsuleDirection",
                                     {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});
  registry.add<CapsuleCollider>("CapsuleCollider")
      .inherits<Collider>()
      .field("radius", &CapsuleCollider::radius_)
      .field("height", &CapsuleCollider::height_)
      .field("direction", &CapsuleCollider::direction_);
}

void MeshCollider::registerType(TypeRegistry& registry) {
  registry.add<MeshCollider>("MeshCollider")
      .inherits<Collider>()
      .field("vertices", &MeshCollider::vertices_)
      .field("triangles", &MeshCollider::triangles_);
}

void PlaneCollider::registerType(TypeRegistry& registry) {
  registry.add<PlaneCollider>("PlaneCollider").inherits<Collider>();
}

bool isStaticOnly(const Collider& c) {
  return dynamic_cast<const MeshCollider*>(&c) != nullptr || dynamic_cast<const PlaneCollider*>(&c) != nullptr;
}

Collider::~Collider() = default;

void Collider::onEnable() {
  // A world without physics (tools, some tests) simply has none.
  if (auto* p = world().get<PhysicsSystem>()) p->impl().addCollider(*this);
}

void Collider::onDisable() {
  // onDestroy also ends up here; a collider already switched off has no state, so nothing is
  // removed twice.
  if (state_) state_->sys->removeCollider(*this);
}

void Collider::refresh() {
  if (state_) state_->sys->rebuildCollider(*this);
}

RigidBody* Collider::attachedRigidbody() const {
  // While simulated, the answer is the body chosen by the last flush(), so a mesh on a dynamic
  // body gets nullptr; otherwise the parents are searched directly.
  if (state_) return state_->attached ? state_->attached->body : nullptr;
  return gameObject().getComponentInParent<RigidBody>();
}

void Collider::setIsTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  refresh();
}

void Collider::setCenter(const Vec3& c) {
  center_ = c;
  refresh();
}

void Collider::setFriction(float f) {
  friction_ = std::max(f, 0.0f);
  refresh();
}

void Collider::setBounciness(float b) {
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  refresh();
}

void BoxCollider::setSize(const Vec3& s) {
  size_ = glm::abs(s);
  refresh();
}

void SphereCollider::setRadius(float r) {
  radius_ = std::max(r, 0.0f);
  refresh();
}

void CapsuleCollider::setRadius(float r) {
  radius_ = std::max(r, 0.0f);
  refresh();
}

void CapsuleCollider::setHeight(float h) {
  // A height below twice the radius is stored as given; buildShape then leaves no straight part,
  // so radius 0.5 with height 0.6 acts as a sphere 1 across.
  height_ = std::max(h, 0.0f);
  refresh();
}

void CapsuleCollider::setDirection(CapsuleDirection d) {
  direction_ = d;
  refresh();
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<std::int32_t> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  refresh();
}

}  // namespace engine
