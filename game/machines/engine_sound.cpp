/*
 * Maps the car's speed to the pitch of an audio source every frame, and leaves the pitch alone
 * while either reference is empty.
 */
#include "game/machines/engine_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/gameplay_math.h"
#include "engine/core/type_registry.h"
#include "engine/physics/car_controller.h"

#include <cmath>

namespace game {

void EngineSound::update() {
  if (!car || !source) return;
  // A topSpeed of zero or less gives load 0 instead of a division by zero. With the defaults, -5
  // m/s gives load 0.5 and pitch 1.15; above 10 m/s the pitch stays at 1.6.
  const float load = topSpeed > 0.0f ? engine::clamp01(std::fabs(car->speed()) / topSpeed) : 0.0f;
  source->pitch = engine::lerp(idlePitch, topPitch, load);
}

void EngineSound::registerType(engine::TypeRegistry& registry) {
  registry.add<EngineSound>("EngineSound")
      .field("car", &EngineSound::car)
      .field("source", &EngineSound::source)
      .field("idlePitch", &EngineSound::idlePitch)
      .field("topPitch", &EngineSound::topPitch)
      .field("topSpeed", &EngineSound::topSpeed);
}

}  // namespace game
