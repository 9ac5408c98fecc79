#pragma once
// The settings panel, opened from the main menu's gear and from the pause panel. Each change
// acts at once where the running game can take it (volumes, mute, the on-screen controls'
// size and side); graphics quality takes effect at the next start, and the panel says so.
// Changed keys are written to the player's settings file half a second after the last change,
// and when the panel closes, so a slider dragged across writes once.
//
// Reset progress asks first; it clears the level reached, the unlocked levels, the stars and
// the best times, and keeps everything else in the store (the privacy consent above all).

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <map>
#include <string>

namespace engine {
class GameObject;
class TypeRegistry;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class SettingsPanel final : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::ui::Slider> masterVolume;
  engine::Ref<engine::ui::Slider> musicVolume;
  engine::Ref<engine::ui::Slider> effectsVolume;
  engine::Ref<engine::ui::Slider> uiVolume;
  engine::Ref<engine::ui::Text> muteLabel;
  engine::Ref<engine::ui::Text> qualityLabel;
  engine::Ref<engine::ui::Text> controlsSizeLabel;
  engine::Ref<engine::ui::Text> leftHandedLabel;
  engine::Ref<engine::ui::Text> vibrationLabel;
  /// Shown only where the game has a vibration setting.
  engine::Ref<engine::GameObject> vibrationRow;
  /// The reset row; hidden where `allowReset` is false (inside a level).
  engine::Ref<engine::GameObject> resetRow;
  engine::Ref<engine::GameObject> confirmReset;
  engine::Ref<engine::ui::Text> statusLine;
  bool allowReset = true;
  float writeDelay = 0.5f;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  void Open();
  void Close();
  void setMasterVolume(float value);
  void setMusicVolume(float value);
  void setEffectsVolume(float value);
  void setUiVolume(float value);
  void toggleMute();
  void nextQuality();
  void nextControlsSize();
  void toggleLeftHanded();
  void toggleVibration();
  void askResetProgress();
  void confirmResetProgress();
  void cancelResetProgress();

  /// Keys changed and not yet written to the player's file.
  const std::map<std::string, std::string>& pendingWrites() const { return pending_; }
  /// Writes them now.
  void writePending();

  static void registerType(engine::TypeRegistry& registry);

 private:
  void change(const std::string& key, const std::string& text);
  void cycle(const std::string& key);
  void toggle(const std::string& key);
  void refresh();
  void setStatus(const std::string& text);

  std::map<std::string, std::string> pending_;
  double lastChange_ = 0.0;
};

}  // namespace game
