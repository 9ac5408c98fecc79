/*
 * Builds and removes chains of rope segments when flags polled in update() ask for it. Spawn() can
 * also be called directly; it checks its references and spacing, turns the length into a segment
 * count, and carries each segment's body into the next pass for linking. The component keeps no
 * list of what it built, so a reset goes by tag and takes the segments of other ropes in the world
 * too.
 */
#include "game/machines/rope_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/rigid_body.h"

#include <cmath>
#include <string>

namespace game {

void RopeController::update() {
  if (reset) {
    for (engine::GameObject* part : world().findAllWithTag("ropePart")) world().destroy(*part);
    reset = false;
  }
  // Spawning after the reset keeps the new segments out of the tag search. The old ones still
  // count as children until the frame ends, so after a chain of 4 the new names start at "5".
  if (spawn) {
    Spawn();
    spawn = false;
  }
}

void RopeController::Spawn() {
  engine::GameObject* prefab = PartPrefab.get();
  engine::GameObject* container = ParentObject.get();
  if (!prefab || !container) {
    engine::Log::error("RopeController on " + gameObject().path() + ": " + (prefab ? "ParentObject" : "PartPrefab") +
                       " not set; no rope segment made");
    return;
  }
  // The negated comparison also turns away NaN, which a plain <= 0 test would let through.
  if (!(partDistance > 0.0f) || !std::isfinite(partDistance)) {
    engine::Log::error("RopeController on " + gameObject().path() + ": partDistance must be above 0; no rope segment made");
    return;
  }
  const float parts = static_cast<float>(length) / partDistance;
  // Length 1 at spacing 0.21 gives 4.76, so 4 segments; zero or negative lengths give none. The
  // cap keeps the conversion within int range.
  const int count = parts < 1.0f ? 0 : static_cast<int>(std::fmin(parts, 2.0e9f));
  engine::Transform& parent = container->transform();
  const engine::Vec3 origin = transform().position();
  // Links and snapping go to the segments this call made. Looking them up by name would pick an
  // older segment once a reset has left names that a new chain repeats.
  engine::RigidBody* previous = nullptr;
  engine::RigidBody* last = nullptr;
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 at(origin.x, origin.y + static_cast<float>(i + 1) * partDistance, origin.z);
    engine::GameObject& part = world().instantiate(*prefab, at, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), &parent);
    part.transform().setEulerAngles({180.0f, 0.0f, 0.0f});
    part.setName(std::to_string(parent.childCount()));
    engine::RigidBody* body = part.getComponent<engine::RigidBody>();
    if (engine::BallJoint* joint = part.getComponent<engine::BallJoint>()) {
      if (i > 0) {
        joint->setConnectedBody(previous);
      } else {
        // Switching the joint off first keeps it from acting while its destruction is pending.
        joint->setEnabled(false);
        world().destroy(*joint);
      }
    }
    if (i == 0 && snapFirst && body) body->setConstraints(engine::RigidbodyConstraints::FreezeAll);
    previous = body;
    // Holds the final segment's body, or null if that segment has none; in a chain of one it is
    // also the first.
    last = body;
  }
  if (snapLast && last) last->setConstraints(engine::RigidbodyConstraints::FreezeAll);
}

void RopeController::registerType(engine::TypeRegistry& registry) {
  registry.add<RopeController>("RopeController")
      .field("PartPrefab", &RopeController::PartPrefab)
      .field("ParentObject", &RopeController::ParentObject)
      .field("length", &RopeController::length)
      .field("partDistance", &RopeController::partDistance)
      .field("reset", &RopeController::reset)
      .field("spawn", &RopeController::spawn)
      .field("snapFirst", &RopeController::snapFirst)
      .field("snapLast", &RopeController::snapLast)
      .method("Spawn", &RopeController::Spawn);
}

}  // namespace game
