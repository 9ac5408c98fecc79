/*
 * Applies player settings to the running game. changeSetting() first stores the value in the
 * world's Settings, and only an accepted value goes on to the part of the game its key belongs to;
 * a key outside those groups is stored and nothing more. Nothing here writes the settings file.
 */
#include "game/flow/player_settings.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "game/flow/controls_layout.h"

namespace game {

void applyAudioSettings(const engine::Settings& s, engine::AudioSystem& audio) {
  // The key is looked up before it is read, so settings without audio.mute count as not muted.
  const bool muted = engine::Settings::find("audio.mute") && s.getBool("audio.mute");
  // Muting zeroes only the master volume in the audio system; the stored volume is untouched and
  // returns on unmuting.
  audio.setMasterVolume(muted ? 0.0f : static_cast<float>(s.getFloat("audio.master_volume")));
  audio.setCategoryVolume(engine::AudioCategory::Music, static_cast<float>(s.getFloat("audio.music_volume")));
  audio.setCategoryVolume(engine::AudioCategory::Effects, static_cast<float>(s.getFloat("audio.effects_volume")));
  audio.setCategoryVolume(engine::AudioCategory::Ui, static_cast<float>(s.getFloat("audio.ui_volume")));
}

bool changeSetting(engine::World& world, std::string_view key, std::string_view text) {
  auto* settings = world.get<engine::Settings>();
  if (!settings) return false;
  std::string error;
  if (!settings->set(key, text, "settings panel", error)) {
    engine::Log::error(error);
    return false;
  }
  if (key.starts_with("audio.")) {
    if (auto* audio = engine::AudioSystem::of(world)) applyAudioSettings(*settings, *audio);
  } else if (key.starts_with("input.controls_size") || key == "input.left_handed") {
    ControlsLayout::applyAll(world);
  } else if (key == "input.vibration") {
    world.input().setVibrationEnabled(settings->getBool(key));
  }
  return true;
}

std::vector<std::string> settingChoices(std::string_view key) {
  std::vector<std::string> out;
  const engine::SettingKey* k = engine::Settings::find(key);
  if (!k || k->kind != engine::SettingKind::Choice) return out;
  std::string_view rest = k->limits;
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    // For "low|medium|high" the passes yield "low", "medium" and "high"; the last finds no bar, so
    // substr takes all that remains.
    out.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return out;
}

}  // namespace game
