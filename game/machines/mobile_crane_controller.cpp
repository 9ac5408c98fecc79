/*
 * Turns held input into crane motion, once per physics step. Each axis becomes a command stored in
 * a State field, and the swing, the boom and the telescope then act on those stored commands. The
 * four transforms are checked again on every step, so a crane that stood still for want of one
 * starts to move once it is set.
 */
#include "game/machines/mobile_crane_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "game/machines/axes.h"
#include "game/machines/joint_law.h"

namespace game {

bool MobileCraneController::referencesSet() {
  if (body && arm && LengthArm && LengthForeArm) return true;
  // A scene cannot leave them empty; one built in code (or whose joint was destroyed) can.
  const std::string missing = engine::unsetRequiredList(*this);
  // The flag is not cleared again, so a crane writes one line in its lifetime, even if a reference
  // is set later and then lost.
  if (!reported_) {
    reported_ = true;
    engine::Log::error("MobileCraneController on " + gameObject().path() + ": " + missing +
                       " not set; the crane stays still");
  }
  return false;
}

void MobileCraneController::fixedUpdate() {
  engine::Input& input = world().input();
  StateBody = jointCommand(input.axis(axes::kSwing));
  StateArm = jointCommand(input.axis(axes::kForeArm));
  StateLengthArm = jointCommand(input.axis(axes::kCraneArm));
  // The commands are stored before this test, so the State fields follow the input even while the
  // crane stays still.
  if (!referencesSet()) return;
  stepJoint(*body, JointAxis::Y, StateBody, minBody, maxBody, bodyvalue, angle);
  // Both joints are handed the same `angle`, so after a step testedAngle() gives what is left
  // there once the boom, the later of the two, has had its turn.
  stepJoint(*arm, JointAxis::X, StateArm, minArm, maxArm, value, angle);
  telescope();
}

void MobileCraneController::telescope() {
  // The move is along the section's own z in world units; the test reads its local z. Both
  // agree because the sections are authored parallel to, and unscaled in, their parents.
  const engine::Vec3 out(0.0f, 0.0f, -kTelescopeStep);
  // The limit is tested before the move, so a section can pass it by less than one step: at -0.79
  // it still moves, to -0.84, and then stops.
  if (StateLengthArm == 1) {
    if (LengthArm->localPosition().z > kTelescopeTravel) {
      LengthArm->translate(out);
    } else if (LengthForeArm->localPosition().z > kTelescopeTravel) {
      LengthForeArm->translate(out);
    }
  } else if (StateLengthArm == -1) {
    if (LengthForeArm->localPosition().z < 0.0f) {
      LengthForeArm->translate(-out);
    } else if (LengthArm->localPosition().z < 0.0f) {
      LengthArm->translate(-out);
    }
  }
}

void MobileCraneController::registerType(engine::TypeRegistry& registry) {
  registry.add<MobileCraneController>("MobileCraneController")
      .field("body", &MobileCraneController::body).required()
      .field("arm", &MobileCraneController::arm).required()
      .field("LengthArm", &MobileCraneController::LengthArm).required()
      .field("LengthForeArm", &MobileCraneController::LengthForeArm).required()
      .field("minBody", &MobileCraneController::minBody)
      .field("maxBody", &MobileCraneController::maxBody)
      .field("minArm", &MobileCraneController::minArm)
      .field("maxArm", &MobileCraneController::maxArm)
      .field("StateBody", &MobileCraneController::StateBody)
      .field("StateArm", &MobileCraneController::StateArm)
      .field("StateLengthArm", &MobileCraneController::StateLengthArm)
      .field("bodyClip", &MobileCraneController::bodyClip)
      .field("audBody", &MobileCraneController::audBody)
      .field("value", &MobileCraneController::value)
      .field("bodyvalue", &MobileCraneController::bodyvalue);
}

}  // namespace game
