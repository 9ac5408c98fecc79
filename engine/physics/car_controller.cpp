// The car rides on Bullet's raycast vehicle: each wheel is a ray from its suspension mount
// straight down the car's up axis, springs push the chassis up, and tyre friction drives and
// steers it. The rays see what the chassis would collide with (layer matrix), never the car
// itself, and never triggers.

#include "engine/physics/car_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>

namespace engine {

void CarController::registerType(TypeRegistry& registry) {
  registry.addRecord<CarWheel>("CarWheel")
      .field("visual", &CarWheel::visual)
      .field("steer", &CarWheel::steer)
      .field("drive", &CarWheel::drive);
  registry.add<CarController>("CarController")
      .field("wheels", &CarController::wheels)
      .field("wheelRadius", &CarController::wheelRadius)
      .field("suspensionRestLength", &CarController::suspensionRestLength)
      .field("suspensionStiffness", &CarController::suspensionStiffness)
      .field("suspensionCompression", &CarController::suspensionCompression)
      .field("suspensionDamping", &CarController::suspensionDamping)
      .field("frictionSlip", &CarController::frictionSlip)
      .field("rollInfluence", &CarController::rollInfluence)
      .field("maxEngineForce", &CarController::maxEngineForce)
      .field("maxBrakeForce", &CarController::maxBrakeForce)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("maxSpeed", &CarController::maxSpeed)
      .field("maxReverseSpeed", &CarController::maxReverseSpeed)
      .field("idleBrakeForce", &CarController::idleBrakeForce)
      .field("throttleAxis", &CarController::throttleAxis)
      .field("steerAxis", &CarController::steerAxis)
      .field("canControl", &CarController::canControl);
}

using namespace physics_detail;

namespace {

struct WheelRayCallback final : btCollisionWorld::ClosestRayResultCallback {
  WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self, const PhysicsLayers& l, int layer)
      : ClosestRayResultCallback(from, to), chassis(self), layers(l), ownLayer(layer) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(chassis, static_cast<const btCollisionObject*>(proxy->m_clientObject), layers, ownLayer);
  }
  const btCollisionObject* chassis;
  const PhysicsLayers& layers;
  int ownLayer;
};

class CarRaycaster final : public btVehicleRaycaster {
 public:
  CarRaycaster(btDynamicsWorld& world, const CountedBroadphase& broadphase, const BodyState& chassis, const PhysicsLayers& layers)
      : world_(world), broadphase_(broadphase), chassis_(chassis), layers_(layers) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    WheelRayCallback cb(from, to, chassis_.rb.get(), layers_, chassis_.layer);
    // The wheels' rays of a step lie side by side under the chassis: the broadphase's leaves
    // around them all are gathered once a step, and each ray meets only those (the same hits as
    // the whole broadphase's, see rayTestAmong).
    if (vehicle && gatheredAt_ != broadphase_.changes) gatherAroundWheels();
    if (local_ && gatheredAt_ == broadphase_.changes && inside(from) && inside(to)) {
      rayTestAmong(leaves_, from, to, cb);
    } else {
      rayTest(world_, from, to, cb);
    }
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    // Static colliders are not rigid bodies; the vehicle then pushes against the fixed body.
    return body ? const_cast<btRigidBody*>(body) : &btTypedConstraint::getFixedBody();
  }

  const btRaycastVehicle* vehicle = nullptr;  // whose wheels cast here

 private:
  static constexpr std::size_t kMostLeaves = 48;
  static constexpr btScalar kPad = 0.05f;  // metres around the rays: a ray rounded a little differently still fits

  void gatherAroundWheels() {
    gatheredAt_ = broadphase_.changes;
    const btTransform& pose = vehicle->getChassisWorldTransform();
    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      const btWheelInfo& w = vehicle->getWheelInfo(i);
      const btVector3 start = pose * w.m_chassisConnectionPointCS;
      const btVector3 end = start + pose.getBasis() * w.m_wheelDirectionCS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
      btVector3 lo = start, hi = start;
      lo.setMin(end);
      hi.setMax(end);
      if (i == 0) {
        min_ = lo;
        max_ = hi;
      } else {
        min_.setMin(lo);
        max_.setMax(hi);
      }
    }
    const btVector3 pad(kPad, kPad, kPad);
    min_ -= pad;
    max_ += pad;
    local_ = vehicle->getNumWheels() > 0 && leavesWithin(broadphase_, min_ - pad, max_ + pad, kMostLeaves, leaves_);
  }
  bool inside(const btVector3& p) const {
    return p.x() >= min_.x() && p.y() >= min_.y() && p.z() >= min_.z() && p.x() <= max_.x() && p.y() <= max_.y() &&
           p.z() <= max_.z();
  }

  btDynamicsWorld& world_;
  const CountedBroadphase& broadphase_;
  const BodyState& chassis_;
  const PhysicsLayers& layers_;
  std::vector<LeafBox> leaves_;
  btVector3 min_{0, 0, 0};
  btVector3 max_{0, 0, 0};
  std::uint64_t gatheredAt_ = ~0ull;
  bool local_ = false;
};

}  // namespace

void PhysicsSystem::Impl::buildCar(CarState& c) {
  c.dirty = false;
  CarController& car = *c.car;
  auto* body = car.gameObject().getComponent<RigidBody>();
  BodyState* chassis = body ? body->state_.get() : nullptr;
  if (!chassis || !chassis->inWorld || body->isKinematic_) {
    if (!body) Log::error("CarController on {} needs a RigidBody on its object", car.gameObject().path());
    c.dirty = body != nullptr;
    return;
  }
  c.chassis = chassis;
  c.tuning.m_suspensionStiffness = car.suspensionStiffness;
  c.tuning.m_suspensionCompression = car.suspensionCompression;
  c.tuning.m_suspensionDamping = car.suspensionDamping;
  c.tuning.m_frictionSlip = car.frictionSlip;
  c.tuning.m_maxSuspensionTravelCm = car.suspensionRestLength * 100.0f;
  c.tuning.m_maxSuspensionForce = std::max(6000.0f, body->mass_ * 9.81f * 4.0f);
  auto raycaster = std::make_unique<CarRaycaster>(*dynamics, *broadphase, *chassis, layers);
  c.vehicle = std::make_unique<btRaycastVehicle>(c.tuning, chassis->rb.get(), raycaster.get());
  raycaster->vehicle = c.vehicle.get();
  c.raycaster = std::move(raycaster);
  c.vehicle->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z
  chassis->rb->forceActivationState(DISABLE_DEACTIVATION);
  const Transform& root = car.transform();
  const Quat invRoot = glm::inverse(root.rotation());
  c.wheelRest.clear();
  for (const CarWheel& w : car.wheels) {
    Vec3 local(0.0f);
    Quat rest(1.0f, 0.0f, 0.0f, 0.0f);
    if (Transform* v = w.visual.get()) {
      local = invRoot * (v->position() - root.position());
      rest = invRoot * v->rotation();
    }
    // Mounted one rest length above the wheel, so an unloaded wheel sits where it is drawn.
    const btVector3 mount = toBt(local + kUp * car.suspensionRestLength);
    btWheelInfo& info = c.vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), car.suspensionRestLength,
                                            car.wheelRadius, c.tuning, w.steer);
    info.m_rollInfluence = car.rollInfluence;
    c.wheelRest.push_back(rest);
  }
  dynamics->addVehicle(c.vehicle.get());
}

CarController::~CarController() = default;

void CarController::onEnable() {
  // A world without physics (tools, some tests) simply has none.
  if (auto* p = world().get<PhysicsSystem>()) p->impl().addCar(*this);
}

void CarController::onDisable() {
  if (auto* p = world().get<PhysicsSystem>(); p && state_) p->impl().removeCar(*this);
}

float CarController::speed() const {
  if (!state_ || !state_->vehicle) return 0.0f;
  return state_->vehicle->getCurrentSpeedKmHour() / 3.6f;
}

void CarController::fixedUpdate() {
  if (canControl) {
    Input& in = world().input();
    throttle_ = std::clamp(in.axis(throttleAxis), -1.0f, 1.0f);
    steering_ = std::clamp(in.axis(steerAxis), -1.0f, 1.0f);
  } else {
    throttle_ = 0.0f;
    steering_ = 0.0f;
  }
  if (!state_ || !state_->vehicle) return;
  btRaycastVehicle& v = *state_->vehicle;
  int driven = 0;
  for (const CarWheel& w : wheels) driven += w.drive ? 1 : 0;
  const float perWheel = driven > 0 ? maxEngineForce / static_cast<float>(driven) : 0.0f;
  const float steer = glm::radians(steering_ * maxSteerAngle);
  // Past a speed limit the engine stops pushing that way; braking against the motion is free.
  const float forward = speed();
  float drive = throttle_;
  if (throttle_ > 0.0f && maxSpeed > 0.0f) drive *= std::clamp(maxSpeed - forward, 0.0f, 1.0f);
  if (throttle_ < 0.0f && maxReverseSpeed > 0.0f) drive *= std::clamp(maxReverseSpeed + forward, 0.0f, 1.0f);
  const float brake = !canControl ? maxBrakeForce : (throttle_ == 0.0f ? idleBrakeForce : 0.0f);
  for (int i = 0; i < v.getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
    const CarWheel& w = wheels[static_cast<std::size_t>(i)];
    v.applyEngineForce(canControl && w.drive ? drive * perWheel : 0.0f, i);
    v.setBrake(brake, i);
    v.setSteeringValue(w.steer ? steer : 0.0f, i);
  }
}

}  // namespace engine
