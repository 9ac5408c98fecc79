#pragma once
// The excavator's upper structure, worked by four held axes: "ExcvatorBody" swings `body` about
// its local y, "ExcvatorArm" pitches the boom `lBow` and "ExcvatorForeArm" the stick `arm` about
// their local z, and "ExcvatorHand" curls the bucket `hand` about its local z. Every physics step
// all four axes are read first, then the joints step in the order swing, boom, stick, bucket
// (the law is in joint_law.h). The boom, stick and bucket share the one step vector `value`.
//
// The four transforms are required: with any of them missing the first step logs one error
// line naming them and the machine stays still. EnableCollider (callable by name) switches the
// bucket's box collider on after 5 s of game time.

#include "engine/audio/audio_source.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/routine.h"

#include <cstdint>

namespace engine {
class AudioClip;
class TypeRegistry;
}  // namespace engine

namespace game {

class ExcavatorControl final : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> body;  ///< upper structure, swings about local y
  engine::Ref<engine::Transform> lBow;  ///< boom, pitches about local z
  engine::Ref<engine::Transform> arm;   ///< stick, pitches about local z
  engine::Ref<engine::Transform> hand;  ///< bucket, curls about local z; carries the box collider
  float minBody = 0.0f;
  float maxBody = 0.0f;
  float minLBow = 0.0f;
  float maxLBow = 0.0f;
  float minArm = 0.0f;
  float maxArm = 0.0f;
  float minHand = 0.0f;
  float maxHand = 0.0f;
  std::int32_t StateBody = 0;
  std::int32_t StateLBow = 0;
  std::int32_t StateArm = 0;
  std::int32_t StateHand = 0;
  engine::AssetRef<engine::AudioClip> bodyClip;
  engine::Ref<engine::AudioSource> audBody;
  engine::Vec3 value{0.0f};      ///< Euler step of boom, stick and bucket per physics step
  engine::Vec3 bodyvalue{0.0f};  ///< Euler step of the swing per physics step

  /// The joint angle last tested, signed.
  float testedAngle() const { return angle; }

  void fixedUpdate() override;
  /// Starts the wait that switches the bucket's collider on.
  void startEnableCollider() { startRoutine(EnableCollider()); }

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Routine EnableCollider();
  bool referencesSet();

  float angle = 0.0f;
  bool reported_ = false;  // the missing-reference line was written
};

}  // namespace game
