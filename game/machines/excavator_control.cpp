/*
 * Turns four held axes into joint steps, once per physics step. fixedUpdate stores the commands,
 * checks the references and passes each joint with its limits to stepJoint, which moves it or
 * holds. The joints write the angle they tested into the same member, so it keeps the reading of
 * the last one that had a command of -1 or 1. The bucket's collider is handled apart from this, by
 * a routine that waits and then looks it up.
 */
#include "game/machines/excavator_control.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/machines/axes.h"
#include "game/machines/joint_law.h"

namespace game {

bool ExcavatorControl::referencesSet() {
  if (body && lBow && arm && hand) return true;
  // A scene cannot leave them empty; one built in code (or whose joint was destroyed) can.
  const std::string missing = engine::unsetRequiredList(*this);
  // The flag is never cleared, so a joint lost later, after an earlier report, adds no second
  // line.
  if (!reported_) {
    reported_ = true;
    engine::Log::error("ExcavatorControl on " + gameObject().path() + ": " + missing + " not set; the excavator stays still");
  }
  return false;
}

void ExcavatorControl::fixedUpdate() {
  engine::Input& input = world().input();
  // Stored before the reference check, so the State fields follow the controls even while the
  // machine stays still.
  StateBody = jointCommand(input.axis(axes::kSwing));
  StateLBow = jointCommand(input.axis(axes::kArm));
  StateArm = jointCommand(input.axis(axes::kForeArm));
  StateHand = jointCommand(input.axis(axes::kHand));
  if (!referencesSet()) return;
  // Both limit tests are strict: with the default limits of 0 and 0, a joint at angle 0 moves
  // neither way.
  stepJoint(*body, JointAxis::Y, StateBody, minBody, maxBody, bodyvalue, angle);
  stepJoint(*lBow, JointAxis::Z, StateLBow, minLBow, maxLBow, value, angle);
  stepJoint(*arm, JointAxis::Z, StateArm, minArm, maxArm, value, angle);
  stepJoint(*hand, JointAxis::Z, StateHand, minHand, maxHand, value, angle);
}

engine::Routine ExcavatorControl::EnableCollider() {
  co_await engine::WaitSeconds{5.0};
  // Looked up after the wait, because the bucket may have been destroyed or replaced during those
  // seconds.
  engine::BoxCollider* box = hand ? hand->gameObject().getComponent<engine::BoxCollider>() : nullptr;
  if (!box) {
    engine::Log::error("ExcavatorControl on " + gameObject().path() + ": hand has no box collider to switch on");
    co_return;
  }
  box->setEnabled(true);
}

void ExcavatorControl::registerType(engine::TypeRegistry& registry) {
  // The required() marks supply the names for the missing-reference line, so they must cover the
  // same four references that referencesSet tests.
  registry.add<ExcavatorControl>("ExcavatorControl")
      .field("body", &ExcavatorControl::body).required()
      .field("lBow", &ExcavatorControl::lBow).required()
      .field("arm", &ExcavatorControl::arm).required()
      .field("hand", &ExcavatorControl::hand).required()
      .field("minBody", &ExcavatorControl::minBody)
      .field("maxBody", &ExcavatorControl::maxBody)
      .field("minLBow", &ExcavatorControl::minLBow)
      .field("maxLBow", &ExcavatorControl::maxLBow)
      .field("minArm", &ExcavatorControl::minArm)
      .field("maxArm", &ExcavatorControl::maxArm)
      .field("minHand", &ExcavatorControl::minHand)
      .field("maxHand", &ExcavatorControl::maxHand)
      .field("StateBody", &ExcavatorControl::StateBody)
      .field("StateLBow", &ExcavatorControl::StateLBow)
      .field("StateArm", &ExcavatorControl::StateArm)
      .field("StateHand", &ExcavatorControl::StateHand)
      .field("bodyClip", &ExcavatorControl::bodyClip)
      .field("audBody", &ExcavatorControl::audBody)
      .field("value", &ExcavatorControl::value)
      .field("bodyvalue", &ExcavatorControl::bodyvalue)
      .method("EnableCollider", &ExcavatorControl::startEnableCollider);
}

}  // namespace game
