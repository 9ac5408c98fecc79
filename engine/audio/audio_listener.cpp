/*
 * Registers a listener with its world's audio system while enabled; system_ is null when
 * unregistered, so removing it again does nothing.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"

namespace engine {

AudioListener::~AudioListener() {
  if (system_) system_->removeListener(*this);
}

void AudioListener::onEnable() {
  if (AudioSystem* s = world().get<AudioSystem>()) s->addListener(*this);
}

void AudioListener::onDisable() {
  if (system_) system_->removeListener(*this);
}

}  // namespace engine
