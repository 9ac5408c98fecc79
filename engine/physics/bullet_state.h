#pragma once
// Internal to engine/physics: the Bullet objects behind the components and the system's
// bookkeeping. No header outside this folder includes this file.

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class CarController;
class CharacterController;
class BallJoint;
class Rope;

namespace physics_detail {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

struct BodyState;
using engine::PhysicsSystem;

/// What a Bullet collision object's user pointer points at.
struct Owner {
  enum class Kind { Collider, Body };
  explicit Owner(Kind k) : kind(k) {}
  Kind kind;
  PhysicsSystem::Impl* sys = nullptr;
};

struct ColliderState : Owner {
  ColliderState() : Owner(Kind::Collider) {}
  Collider* collider = nullptr;
  GameObject* go = nullptr;        // the collider's object, kept here for the per-step walk
  CharacterController* character = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionObject> object;  // standalone: static, trigger or character
  btTransform offset = btTransform::getIdentity();  // shape centre in the object's frame
  BodyState* member = nullptr;     // part of this body's shape
  BodyState* attached = nullptr;   // the body it belongs to (member or nearest parent body)
  int childIndex = 0;              // in the member body's compound
  std::uint64_t version = ~0ull;   // transform change count last seen
  std::uint64_t sequence = 0;      // enable order
  int layer = 0;
  bool trigger = false;
  bool pending = true;             // waits for the next flush to find its place
  std::size_t index = 0;           // in Impl::colliders
  std::size_t standaloneIndex = 0; // in Impl::standalone, while it has an object
};

struct BodyState : Owner, btMotionState {
  BodyState() : Owner(Kind::Body) {}
  RigidBody* body = nullptr;
  GameObject* go = nullptr;        // the body's object, kept here for the per-step walk
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderState*> members;
  btTransform pose = btTransform::getIdentity();  // kinematic target / last simulated pose
  std::uint64_t version = ~0ull;
  std::uint64_t sequence = 0;
  int layer = 0;
  bool inWorld = false;
  bool shapeDirty = true;
  bool foreignMembers = false;     // members on other objects than the body's own
  std::size_t index = 0;
  std::uint32_t memberLayers = 0;  // layers of the colliders in its shape

  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override;
};

struct JointState {
  BallJoint* joint = nullptr;
  std::unique_ptr<btPoint2PointConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  bool dirty = true;
  // Where the joint holds each body, fixed when it first links up: a joint re-linked after a
  // body was rebuilt keeps its rest pose instead of adopting whatever drift there was.
  bool hasPivots = false;
  BodyState* pivotsA = nullptr;
  BodyState* pivotsB = nullptr;
  btVector3 pivotA{0, 0, 0};
  btVector3 pivotB{0, 0, 0};
};

struct CarState {
  CarController* car = nullptr;
  BodyState* chassis = nullptr;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<Quat> wheelRest;     // visual wheels' rotation relative to the chassis
  bool dirty = true;
};

struct PairKey {
  ColliderState* a = nullptr;
  ColliderState* b = nullptr;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  std::size_t operator()(const PairKey& k) const {
    return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
  }
};

inline const Owner* ownerOf(const btCollisionObject* obj) {
  return obj ? static_cast<const Owner*>(obj->getUserPointer()) : nullptr;
}

inline Transform* transformOf(const ColliderState& s) { return &s.go->transform(); }

inline btTransform poseOf(const Transform& t) { return toBt(t.position(), t.rotation()); }

/// Whether a sweep or ray of an object on `layer` (itself `self`) stops at `other`: solid,
/// another object, and the layer matrix lets the two layers meet.
inline bool blocks(const btCollisionObject* self, const btCollisionObject* other, const PhysicsLayers& layers, int layer) {
  if (other == self || !other->hasContactResponse()) return false;
  const Owner* o = ownerOf(other);
  if (!o) return true;
  const int otherLayer = o->kind == Owner::Kind::Body ? static_cast<const BodyState*>(o)->layer
                                                      : static_cast<const ColliderState*>(o)->layer;
  return layers.collides(layer, otherLayer);
}

/// Bullet's world ray test, with boxes, spheres and planes met by exact tests (ray_test.cpp): the first
/// hits `cb` takes, from `from` to `to`.
void rayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);

/// Bullet's tree broadphase, counting the changes to its trees: leaves gathered from it once
/// (LeafBox below) are out of date as soon as the count moves.
struct CountedBroadphase final : btDbvtBroadphase {
  std::uint64_t changes = 0;
  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher* dispatcher) override {
    ++changes;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  }
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    ++changes;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  }
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override {
    ++changes;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  }
  void calculateOverlappingPairs(btDispatcher* dispatcher) override {  // also rebalances the trees
    ++changes;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  }
  void resetPool(btDispatcher* dispatcher) override {
    ++changes;
    btDbvtBroadphase::resetPool(dispatcher);
  }
};

/// A leaf of the broadphase's trees: its proxy and its box as the trees hold it.
struct LeafBox {
  btVector3 min;
  btVector3 max;
  btBroadphaseProxy* proxy = nullptr;
};

}  // namespace physics_detail

/// The broadphase leaves in a box, as they were when gathered.
struct RayNeighbourhood::Leaves {
  btVector3 min;  // the box rays are taken within
  btVector3 max;
  std::uint64_t changes = 0;  // the broadphase's count of changes then
  std::vector<physics_detail::LeafBox> leaves;
};

namespace physics_detail {

/// The leaves whose boxes overlap min..max, in the order the broadphase's ray walk meets them;
/// false (and `out` cleared) when there are more than `most`.
bool leavesWithin(const btDbvtBroadphase& broadphase, const btVector3& min, const btVector3& max, std::size_t most,
                  std::vector<LeafBox>& out);
/// rayTest for a ray that lies inside the box the leaves were gathered for: the same leaves are
/// met in the same order, so `cb` takes the same hits.
void rayTestAmong(const std::vector<LeafBox>& leaves, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb);

/// A layer's bit in Bullet's filter words; a layer out of range counts as the nearest one.
inline std::uint32_t layerBit(int layer) { return 1u << std::clamp(layer, 0, PhysicsLayers::kCount - 1); }

/// Bullet scales velocity by (1 - d)^dt each step; the game's drag scales it by
/// 1 / (1 + drag * dt). Solves for d so both lose the same speed per fixed step.
inline float bulletDamping(float drag, float dt) {
  if (drag <= 0.0f) return 0.0f;
  const float perStep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace physics_detail

struct PhysicsSystem::Impl {
  using ColliderState = physics_detail::ColliderState;
  using BodyState = physics_detail::BodyState;
  using JointState = physics_detail::JointState;
  using CarState = physics_detail::CarState;
  using PairKey = physics_detail::PairKey;

  Impl();
  ~Impl();

  // Registration (from the components' onEnable / onDisable).
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  /// New settings (size, centre, trigger flag...) for a collider in the world: its Bullet side
  /// is built again at the next flush, but it stays the same collider, with its pairs.
  void rebuildCollider(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void addJoint(BallJoint& j);
  void removeJoint(BallJoint& j);
  void addCar(CarController& c);
  void removeCar(CarController& c);
  void addRope(Rope& r);
  void removeRope(Rope& r);
  void applyBodySettings(BodyState& s);

  // Step parts.
  void flush();
  void syncFromTransforms();
  void writeBack();
  void processContacts();
  void dispatchEvents();

  // Helpers.
  BodyState* nearestBody(const GameObject& go) const;
  void buildShape(ColliderState& s);
  void placeStandalone(ColliderState& s);
  void detach(ColliderState& s);
  void rebuildBody(BodyState& b);
  void removeFromWorld(BodyState& b);
  void dropJointsOf(BodyState& b);
  void dropCarsOf(BodyState& b);
  void buildJoint(JointState& j);
  void buildCar(CarState& c);
  void updateFilter(btCollisionObject& obj, int layer);
  /// Bullet's filter group and mask of an object on a layer.
  int filterGroup(int layer) const { return static_cast<int>(physics_detail::layerBit(layer)); }
  int filterMask(int layer) const {
    return static_cast<int>(layers.collisionMask(std::clamp(layer, 0, PhysicsLayers::kCount - 1)).bits);
  }
  void forgetPairs(ColliderState& s);
  void dropStandalone(ColliderState& s);
  ColliderState* colliderAt(const btCollisionObject* obj, int childIndex) const;
  bool movable(const ColliderState& s) const;

  World* world = nullptr;
  PhysicsLayers layers;
  std::uint64_t appliedLayers = ~0ull;
  std::uint64_t nextSequence = 1;
  std::uint64_t steps = 0;
  double stepSeconds = 0.0;
  double bulletSeconds = 0.0;
  float dt = Time::kFixedDeltaTime;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<physics_detail::CountedBroadphase> broadphase;
  std::array<std::shared_ptr<const RayNeighbourhood::Leaves>, 2> recentNeighbourhoods;  // newest first
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<ColliderState*> standalone;  // the colliders with a collision object of their own
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<JointState>> joints;
  std::vector<std::unique_ptr<CarState>> cars;
  std::vector<Rope*> ropes;
  bool structureDirty = false;
  bool sleeping = true;
  std::vector<BodyState*> moved;  // dynamic bodies Bullet moved this step

  // Contact bookkeeping (contacts.cpp).
  enum class PairKind { Trigger, Collision };
  struct PairInfo {
    int manifolds = 0;
    PairKind kind = PairKind::Trigger;
  };
  struct Event {
    PairKind kind = PairKind::Trigger;
    bool enter = true;
    Ref<Collider> a;
    Ref<Collider> b;
    std::uint64_t seqA = 0;
    std::uint64_t seqB = 0;
  };
  std::vector<const btPersistentManifold*> candidates;
  std::unordered_map<const btPersistentManifold*, PairKey> activeManifolds;
  std::unordered_map<PairKey, PairInfo, physics_detail::PairKeyHash> pairs;
  std::vector<PairKey> emptied;  // pairs whose last manifold went this step
  std::vector<Event> events;

  void manifoldStarted(const btPersistentManifold* m);
  void manifoldEnded(const btPersistentManifold* m);
};

}  // namespace engine
