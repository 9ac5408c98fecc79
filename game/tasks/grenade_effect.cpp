/*
 * Answers one hit by spawning the fire on the body it belongs to and, if asked, logging the
 * amount.
 */
#include "game/tasks/grenade_effect.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <charconv>
#include <string>

namespace game {

namespace {
/// The shortest text that reads back as the same float ("0.5", "0.75").
std::string shortText(float value) {
  // to_chars writes no terminating zero, so the string is cut at result.ptr; the shortest form of
  // a float fits easily in 32 characters.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
}  // namespace

// The amount reaches only the log: each call adds one more fire, whatever the value.
void GrenadeEffect::Damage(float DammageAmmount) {
  if (engine::GameObject* fire = FireParticles.get()) {
    world().instantiate(*fire, transform().position(), transform().rotation(), &transform());
  }
  if (getDamage) engine::Log::info("Damage=" + shortText(DammageAmmount));
}

void GrenadeEffect::registerType(engine::TypeRegistry& registry) {
  registry.add<GrenadeEffect>("GrenadeEffect")
      .field("FireParticles", &GrenadeEffect::FireParticles)
      .field("getDamage", &GrenadeEffect::getDamage)
      .method("Damage", &GrenadeEffect::Damage);
}

}  // namespace game
