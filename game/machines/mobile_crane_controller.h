#pragma once
// The mobile crane's superstructure, worked by three held axes: "ExcvatorBody" swings `body`
// about its local y, "ExcvatorForeArm" luffs the boom `arm` about its local x, and "craneArm"
// slides the two telescopic sections along their own z. Extension runs toward negative z, 0.05
// per physics step, from 0 to -0.8: the first section (`LengthArm`) goes fully out before the
// second (`LengthForeArm`) moves, and the second comes home before the first. Every physics
// step the three axes are read first, then swing, luffing and telescope move in that order.
//
// The sections' travel ends are tested on their local z, so each section's z axis must be
// parallel to its parent's, with the parent unscaled along it. The four transforms are
// required: with any missing the first step logs one error line and the crane stays still.
// The axis names are the excavator's too: with both machines active, both respond.

#include "engine/audio/audio_source.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <cstdint>

namespace engine {
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class MobileCraneController final : public engine::Behaviour {
 public:
  static constexpr float kTelescopeStep = 0.05f;
  static constexpr float kTelescopeTravel = -0.8f;

  engine::Ref<engine::Transform> body;           ///< superstructure, swings about local y
  engine::Ref<engine::Transform> arm;            ///< boom, luffs about local x
  engine::Ref<engine::Transform> LengthArm;      ///< first telescopic section
  engine::Ref<engine::Transform> LengthForeArm;  ///< second telescopic section
  float minBody = 0.0f;
  float maxBody = 0.0f;
  float minArm = 0.0f;
  float maxArm = 0.0f;
  std::int32_t StateBody = 0;
  std::int32_t StateArm = 0;
  std::int32_t StateLengthArm = 0;
  engine::AssetRef<engine::AudioClip> bodyClip;
  engine::Ref<engine::AudioSource> audBody;
  engine::Vec3 value{0.0f};      ///< Euler step of the boom per physics step
  engine::Vec3 bodyvalue{0.0f};  ///< Euler step of the swing per physics step

  /// The joint angle last tested, signed.
  float testedAngle() const { return angle; }

  void fixedUpdate() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  bool referencesSet();
  void telescope();

  float angle = 0.0f;
  bool reported_ = false;  // the missing-reference line was written
};

}  // namespace game
