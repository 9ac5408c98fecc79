#pragma once
// The physics of a world: one Bullet world, stepped once per fixed step (0.02 s) right after
// the FixedUpdate callbacks (see the frame order in engine/core/world.h), with the bodies,
// colliders, joints, cars and ropes of every loaded scene. The app installs it once:
//
//   engine::PhysicsSystem& physics = engine::installPhysics(world);
//   physics.layers().setName(8, "Player");
//
// Components find it through world.get<PhysicsSystem>(); without it they do nothing.
//
// One physics step, in order:
//   1. colliders, bodies and joints enabled since the last step join the world; ropes move
//   2. kinematic bodies, colliders without a dynamic body and character controllers take the
//      pose of their transforms (also after re-parenting); a dynamic body whose transform game
//      code moved is teleported there; cars take their engine, brake and steering
//   3. Bullet steps 0.02 s with gravity (0, -9.81, 0)
//   4. dynamic bodies write their pose back to their transforms; visual wheels follow
//   5. trigger and contact callbacks, as below
//
// Who is told about a contact (the trigger rule):
//   - onTriggerEnter(other) is sent when a trigger collider and another collider begin to
//     overlap and at least one of the two belongs to a rigid body (kinematic counts; a
//     character controller counts as one). Both objects are told, each with the other's
//     collider: the behaviours on the collider's object and, when the body sits on another
//     object (a collider on a child of the body), the behaviours on the body's object.
//   - It is sent once per pair of colliders; onTriggerExit is sent when they separate, and a
//     pair that separates and overlaps again enters again. Shapes overlap once they touch or
//     interpenetrate; coming within Bullet's contact margin (2 cm) is not yet an overlap.
//   - onCollisionEnter(other) is sent the same way when two solid colliders begin to touch and
//     at least one belongs to a dynamic (non-kinematic) body.
//   - Colliders of the same body never report each other.
//   - A collider switched off (or whose object is deactivated or destroyed) in the middle of
//     an overlap sends nothing more: no exit, and no event still queued for this step; the
//     other side of its pairs hears nothing more about it either.
//   - A collider whose settings change while it overlaps (size, centre, trigger flag) stays the
//     same collider: a pair the new shape still has goes on without a second enter, one it lost
//     exits, and a pair that changes kind ends as a trigger (exit) before it begins as the other.
//   - Destroyed objects, and objects marked for destruction, never receive callbacks; only
//     behaviours that are enabled on active objects are called.
//   - Within a step, callbacks go out in the order the colliders were enabled.
//
// Queries see the world as of the last step, plus colliders enabled since, placed at their
// transforms. Raycasts pass through triggers unless asked; overlap tests include them.

#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Collider;
class RigidBody;

/// The 32 named layers and which pairs of them collide (all pairs, by default).
class PhysicsLayers {
 public:
  static constexpr int kCount = 32;
  PhysicsLayers();

  const std::string& name(int layer) const;
  void setName(int layer, std::string name);
  /// The layer with this name, or -1.
  int layerOf(std::string_view name) const;
  /// The mask of the named layers; unknown names are logged and left out.
  LayerMask mask(std::initializer_list<std::string_view> names) const;

  bool collides(int a, int b) const;
  void setCollides(int a, int b, bool collide);
  /// The layers a layer collides with.
  LayerMask collisionMask(int layer) const;
  /// Names and the collision matrix as the settings write them: names "8 Player; 9 Boat",
  /// pairs that never collide "Player Boat; 8 10" (names or numbers). All or nothing: on a bad
  /// entry nothing changes and error names the entry.
  bool configure(std::string_view names, std::string_view ignoredPairs, std::string& error);
  std::uint64_t revision() const { return revision_; }

 private:
  std::array<std::string, kCount> names_;
  std::array<std::uint32_t, kCount> matrix_{};
  std::uint64_t revision_ = 0;
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;  ///< valid until the colliders change (use at once)
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  /// The body the collider belongs to, or nullptr.
  RigidBody* rigidbody() const;
  GameObject& gameObject() const;
};

struct PhysicsStats {
  int bodies = 0;
  int colliders = 0;
  int joints = 0;
  std::uint64_t steps = 0;
  double stepSeconds = 0.0;    ///< wall time in fixed steps so far, ours and Bullet's
  double bulletSeconds = 0.0;  ///< of that, inside Bullet's own step (the callbacks it makes included)
};

class PhysicsSystem;

/// Many rays in one small part of the world at one moment (a spray of particles, the path of a
/// pour): the colliders in that box are looked up once, and each ray inside it then meets only
/// those. Every answer is the one PhysicsSystem::raycast or segmentCast would give; a ray that
/// leaves the box, or any ray once colliders have been added, moved or removed since, is cast
/// the ordinary way. Made by PhysicsSystem::neighbourhood; meant to be used at once.
class RayNeighbourhood {
 public:
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1.0e5f,
                                    LayerMask mask = {}, QueryTriggers triggers = QueryTriggers::Ignore) const;
  std::optional<RaycastHit> segmentCast(const Vec3& from, const Vec3& to, LayerMask mask = {}) const;
  /// False when the box held too many colliders to help: then every ray is cast the ordinary way.
  bool local() const { return leaves_ != nullptr; }

  struct Leaves;

 private:
  friend class PhysicsSystem;
  const PhysicsSystem* system_ = nullptr;
  std::shared_ptr<const Leaves> leaves_;
};

class PhysicsSystem final : public System {
 public:
  static constexpr float kGravity = -9.81f;

  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  PhysicsLayers& layers();
  const PhysicsLayers& layers() const;
  Vec3 gravity() const;
  void setGravity(const Vec3& g);
  /// Dynamic bodies that come to rest fall asleep (cost nothing until something wakes them);
  /// on by default. Off keeps every body simulated, for measurements.
  bool sleepingAllowed() const;
  void setSleepingAllowed(bool on);

  /// The nearest collider on a layer in mask that the ray meets within maxDistance.
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1.0e5f,
                                    LayerMask mask = {}, QueryTriggers triggers = QueryTriggers::Ignore) const;
  /// Every collider on a layer in mask that overlaps the sphere, in the order the colliders
  /// were enabled (oldest first), each once.
  std::vector<Collider*> overlapSphere(const Vec3& centre, float radius, LayerMask mask = {},
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
  /// For moving particles: the first solid collider on a layer in mask crossed by the segment
  /// from -> to (triggers are passed through).
  std::optional<RaycastHit> segmentCast(const Vec3& from, const Vec3& to, LayerMask mask = {}) const;
  /// For many rays that all lie between the corners min and max, cast at once (see RayNeighbourhood).
  RayNeighbourhood neighbourhood(const Vec3& min, const Vec3& max) const;

  PhysicsStats stats() const;

  void fixedStep(World& world, float dt) override;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

/// Adds the physics system to a world (once; a second call returns the first system).
PhysicsSystem& installPhysics(World& world);

/// Registers every physics component type and its tunable fields.
void registerPhysicsTypes(TypeRegistry& registry);

namespace physics_detail {
/// A pointer member that copies as empty: components copy their settings, never the Bullet
/// objects behind them (a copy creates its own when it is enabled).
template <class T>
class Hidden {
 public:
  Hidden() = default;
  Hidden(const Hidden&) {}
  Hidden& operator=(const Hidden&) { return *this; }
  T* get() const { return p_; }
  void set(T* p) { p_ = p; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};
}  // namespace physics_detail

}  // namespace engine
