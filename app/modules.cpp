#include "app/modules.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"

// One installer per engine module, listed at the bottom in the order the module's systems take
// part in the frame: window and input devices (events at beginFrame), physics (fixedStep),
// rendering (render), UI (afterGui), audio (endFrame). A module joins the game with one
// installer function here and one line in the list; it reads context.headless to decide
// whether to open devices.

namespace app {
namespace {

bool installAudio(engine::AppContext& context) {
  const engine::Settings& s = context.settings;
  engine::Audio::setSoundDirectory((context.gameRoot / "assets" / "sounds").string());
  engine::Audio::setMasterVolume(static_cast<float>(s.getFloat("audio.master_volume")));
  engine::Audio::setCategoryVolume(engine::AudioCategory::Music, static_cast<float>(s.getFloat("audio.music_volume")));
  engine::Audio::setCategoryVolume(engine::AudioCategory::Effects, static_cast<float>(s.getFloat("audio.effects_volume")));
  engine::Audio::setCategoryVolume(engine::AudioCategory::Ui, static_cast<float>(s.getFloat("audio.ui_volume")));
  context.world.addSystem<engine::AudioSystem>(context.headless ? engine::AudioOutput::None : engine::AudioOutput::Speakers);
  return true;
}

}  // namespace

const std::vector<engine::ModuleInstaller>& moduleInstallers() {
  static const std::vector<engine::ModuleInstaller> installers = {
      &installAudio,
  };
  return installers;
}

}  // namespace app
