/*
 * Binds the panel's sliders and buttons to the world's engine::Settings and to the player's
 * settings file. Each control ends in change, directly or through toggle or cycle; change applies
 * the value through changeSetting, queues it in pending_ and redraws the panel. The queue is
 * flushed by writePending, called from update, Close and onDisable. Values travel as text, so a
 * plain text comparison decides whether a setting has changed. Resetting progress stands apart: it
 * works on the key-value store and Preferences and leaves the settings queue alone.
 */
#include "game/flow/settings_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "engine/platform/settings_file.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/flow/player_settings.h"
#include "game/flow/preferences.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>

namespace game {
namespace {

// Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for
// negative char values.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

/// A volume as the settings file writes it: two decimals at most, "0.5" rather than "0.500000".
std::string volumeText(float value) {
  // With two decimals printed, the zero-stripping loop stops at the point at the latest and cannot
  // eat the whole number: 0.5 gives "0.50", then "0.5"; 1 gives "1.00", "1." and finally "1".
  std::string s = fmt::format("{:.2f}", std::clamp(value, 0.0f, 1.0f));
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The two level keys must match exactly, while stars and best times match by prefix, so
// "levelStars3" counts too. A new store key that begins with either prefix would also be deleted
// by a reset. The other Preferences keys, such as score and swords, do not match and survive.
bool isProgressKey(const std::string& key) {
  return key == Preferences::kLevelKey || key == Preferences::kLevelUnlockKey || key.starts_with("levelStars") ||
         key.starts_with("levelBest");
}

}  // namespace

void SettingsPanel::onEnable() {
  // A confirmation left open when the panel was last hidden would otherwise come back with it.
  if (confirmReset) confirmReset->setActive(false);
  if (resetRow) resetRow->setActive(allowReset);
  // The test is whether the key exists, not what its value is, so switching vibration off does not
  // hide its row.
  if (vibrationRow) vibrationRow->setActive(engine::Settings::find("input.vibration") != nullptr);
  setStatus("");
  refresh();
}

// Covers the panel being hidden by something other than Close, which would also stop update from
// writing the queue.
void SettingsPanel::onDisable() { writePending(); }

void SettingsPanel::update() {
  // Unscaled time keeps the delay running while game time is paused. Every accepted change
  // restarts it: with writeDelay 0.5, changes at 10.0 and 10.3 are written together in the first
  // frame at or after 10.8.
  if (!pending_.empty() && world().time().unscaledTime - lastChange_ >= writeDelay) writePending();
}

void SettingsPanel::Open() { gameObject().setActive(true); }

// Writes before hiding, so a later writePending from onDisable finds the queue empty and returns
// at once.
void SettingsPanel::Close() {
  writePending();
  gameObject().setActive(false);
}

// Rounding in volumeText also filters tiny slider movements: 0.501 and 0.503 both become "0.5",
// and change ignores the second.
void SettingsPanel::setMasterVolume(float v) { change("audio.master_volume", volumeText(v)); }
void SettingsPanel::setMusicVolume(float v) { change("audio.music_volume", volumeText(v)); }
void SettingsPanel::setEffectsVolume(float v) { change("audio.effects_volume", volumeText(v)); }
void SettingsPanel::setUiVolume(float v) { change("audio.ui_volume", volumeText(v)); }
void SettingsPanel::toggleMute() { toggle("audio.mute"); }
void SettingsPanel::nextQuality() { cycle("render.quality"); }
void SettingsPanel::nextControlsSize() { cycle("input.controls_size"); }
void SettingsPanel::toggleLeftHanded() { toggle("input.left_handed"); }
void SettingsPanel::toggleVibration() { toggle("input.vibration"); }

void SettingsPanel::askResetProgress() {
  if (!allowReset) return;
  if (confirmReset) confirmReset->setActive(true);
}

void SettingsPanel::cancelResetProgress() {
  if (confirmReset) confirmReset->setActive(false);
}

void SettingsPanel::confirmResetProgress() {
  // Checked again here, because this method is registered by name and can be called without
  // askResetProgress.
  if (!allowReset) return;
  engine::KeyValueStore& store = engine::KeyValueStore::current();
  for (const auto& entry : store.entries()) {
    if (isProgressKey(entry.key)) store.deleteKey(entry.key);
  }
  store.commit();
  // Preferences writes all its fields on every set. Without this reload, the next set would put
  // the old level and unlocks back into the store.
  Preferences::Instance().Load();
  engine::Log::info("settings: progress reset");
  if (confirmReset) confirmReset->setActive(false);
  setStatus("Progress reset");
}

// An unknown key, an unchanged text or a refusal by changeSetting ends the call early, with
// nothing queued and the write delay not restarted.
void SettingsPanel::change(const std::string& key, const std::string& text) {
  if (!engine::Settings::find(key)) return;
  const auto* settings = world().get<engine::Settings>();
  if (settings && settings->text(key) == text) return;
  if (!changeSetting(world(), key, text)) return;
  // One entry per key, the newest winning: a drag through 0.3, 0.4 and 0.5 leaves only "0.5" to
  // write.
  pending_[key] = text;
  lastChange_ = world().time().unscaledTime;
  refresh();
}

void SettingsPanel::cycle(const std::string& key) {
  const auto* settings = world().get<engine::Settings>();
  const std::vector<std::string> choices = settingChoices(key);
  if (!settings || choices.empty()) return;
  const auto at = std::find(choices.begin(), choices.end(), settings->getString(key));
  // Steps to the following choice and wraps at the end: with three choices, index 2 gives 3 % 3 =
  // 0. A current value that is not among the choices starts again at the first.
  const std::size_t next = at == choices.end() ? 0 : static_cast<std::size_t>(at - choices.begin() + 1) % choices.size();
  change(key, choices[next]);
  if (key == "render.quality") setStatus("Graphics change at the next start");
}

void SettingsPanel::toggle(const std::string& key) {
  const auto* settings = world().get<engine::Settings>();
  if (!settings || !engine::Settings::find(key)) return;
  change(key, settings->getBool(key) ? "false" : "true");
}

void SettingsPanel::refresh() {
  const auto* s = world().get<engine::Settings>();
  if (!s) return;
  // The sliders' values are set without their change call: showing a value is not changing it.
  auto show = [&](const engine::Ref<engine::ui::Slider>& slider, const char* key) {
    if (!slider) return;
    slider->value = static_cast<float>(s->getFloat(key));
    slider->updateVisuals();
  };
  show(masterVolume, "audio.master_volume");
  show(musicVolume, "audio.music_volume");
  show(effectsVolume, "audio.effects_volume");
  show(uiVolume, "audio.ui_volume");
  auto label = [&](const engine::Ref<engine::ui::Text>& text, const char* key, const std::string& name) {
    // A key the game does not have leaves the label with the text it already had.
    if (!text || !engine::Settings::find(key)) return;
    const engine::SettingKey* k = engine::Settings::find(key);
    text->text = name + ": " + (k->kind == engine::SettingKind::Bool ? onOff(s->getBool(key)) : upper(s->text(key)));
  };
  // The label speaks of sound, the setting of mute, so the value is inverted: mute true reads
  // "SOUND: OFF".
  if (muteLabel) muteLabel->text = std::string("SOUND: ") + onOff(!s->getBool("audio.mute"));
  label(qualityLabel, "render.quality", "GRAPHICS");
  label(controlsSizeLabel, "input.controls_size", "CONTROLS");
  label(leftHandedLabel, "input.left_handed", "LEFT-HANDED");
  label(vibrationLabel, "input.vibration", "VIBRATION");
}

void SettingsPanel::setStatus(const std::string& text) {
  if (statusLine) statusLine->text = text;
}

void SettingsPanel::writePending() {
  if (pending_.empty()) return;
  const auto* file = world().get<PlayerSettingsFile>();
  if (!file || file->path.empty()) {
    pending_.clear();  // a run without a player's file (tests): the change lives for the run
    return;
  }
  std::vector<engine::SettingChange> changes(pending_.begin(), pending_.end());
  // Emptied before the write, so a failed save is logged once and not repeated every frame by
  // update. The values stay in force for the run, and a key is queued again only by its next
  // change.
  pending_.clear();
  std::string error;
  if (engine::updateSettingsFile(file->path, changes, error)) {
    engine::Log::info("settings: saved to {}", file->path.string());
  } else {
    engine::Log::error("settings: cannot save: {}", error);
  }
}

// Scene fields and callable methods are registered under these strings, so a rename here must be
// matched wherever the name is used. pending_ and lastChange_ are run state and stay out.
void SettingsPanel::registerType(engine::TypeRegistry& registry) {
  registry.add<SettingsPanel>("SettingsPanel")
      .field("masterVolume", &SettingsPanel::masterVolume)
      .field("musicVolume", &SettingsPanel::musicVolume)
      .field("effectsVolume", &SettingsPanel::effectsVolume)
      .field("uiVolume", &SettingsPanel::uiVolume)
      .field("muteLabel", &SettingsPanel::muteLabel)
      .field("qualityLabel", &SettingsPanel::qualityLabel)
      .field("controlsSizeLabel", &SettingsPanel::controlsSizeLabel)
      .field("leftHandedLabel", &SettingsPanel::leftHandedLabel)
      .field("vibrationLabel", &SettingsPanel::vibrationLabel)
      .field("vibrationRow", &SettingsPanel::vibrationRow)
      .field("resetRow", &SettingsPanel::resetRow)
      .field("confirmReset", &SettingsPanel::confirmReset)
      .field("statusLine", &SettingsPanel::statusLine)
      .field("allowReset", &SettingsPanel::allowReset)
      .field("writeDelay", &SettingsPanel::writeDelay)
      .method("Open", &SettingsPanel::Open)
      .method("Close", &SettingsPanel::Close)
      .method("setMasterVolume", &SettingsPanel::setMasterVolume)
      .method("setMusicVolume", &SettingsPanel::setMusicVolume)
      .method("setEffectsVolume", &SettingsPanel::setEffectsVolume)
      .method("setUiVolume", &SettingsPanel::setUiVolume)
      .method("toggleMute", &SettingsPanel::toggleMute)
      .method("nextQuality", &SettingsPanel::nextQuality)
      .method("nextControlsSize", &SettingsPanel::nextControlsSize)
      .method("toggleLeftHanded", &SettingsPanel::toggleLeftHanded)
      .method("toggleVibration", &SettingsPanel::toggleVibration)
      .method("askResetProgress", &SettingsPanel::askResetProgress)
      .method("confirmResetProgress", &SettingsPanel::confirmResetProgress)
      .method("cancelResetProgress", &SettingsPanel::cancelResetProgress);
}

}  // namespace game
