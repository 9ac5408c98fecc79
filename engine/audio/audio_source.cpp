/*
 * Keeps the play state of one source: a main voice and a list of one-shots. Playing only records a
 * voice with its clip; the audio system later gives it a device channel, advances its time and
 * ends it. Every path that drops a voice goes through release(), so its channel returns to the
 * device.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"

#include <algorithm>

namespace engine {

AudioSource::~AudioSource() { detach(); }

void AudioSource::release(Voice& voice) {
  // The channel goes back before the reset, which forgets its number and drops the clip its buffer
  // belongs to.
  if (voice.channel != 0 && playback_.system) playback_.system->releaseChannel(voice.channel);
  voice = Voice{};
}

void AudioSource::detach() {
  // Must come before remove(), which clears the system pointer that release() needs to return
  // channels.
  stop();
  if (playback_.system) playback_.system->remove(*this);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) return;
  std::shared_ptr<AudioClip> c = clip.shared();
  if (!c || c->frames() == 0) return;
  // Giving up the old channel makes the system acquire a new one, loaded with the new clip at time
  // 0.
  release(playback_.main);
  playback_.main.clip = std::move(c);
  playback_.mainPlaying = true;
  playback_.paused = false;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!isActiveAndEnabled() || !oneShot || oneShot->frames() == 0) return;
  auto& shots = playback_.oneShots;
  if (shots.size() >= static_cast<std::size_t>(kMaxOneShots)) {
    // New shots are appended, so the front one is the oldest.
    release(shots.front());
    shots.erase(shots.begin());
  }
  Voice v;
  v.clip = oneShot;
  v.volumeScale = std::max(volumeScale, 0.0f);
  shots.push_back(std::move(v));
  // Lifts the pause for the whole source, so a paused main clip goes on too.
  playback_.paused = false;
}

void AudioSource::stop() {
  release(playback_.main);
  playback_.mainPlaying = false;
  for (Voice& v : playback_.oneShots) release(v);
  playback_.oneShots.clear();
  playback_.paused = false;
}

void AudioSource::pause() {
  // With nothing playing the call has no effect, so a later play is not held by it.
  if (playback_.mainPlaying || !playback_.oneShots.empty()) playback_.paused = true;
}

void AudioSource::unPause() { playback_.paused = false; }

bool AudioSource::isPlaying() const {
  return !playback_.paused && (playback_.mainPlaying || !playback_.oneShots.empty());
}

double AudioSource::time() const { return playback_.mainPlaying ? playback_.main.time : 0.0; }

float AudioSource::effectivePitch() const {
  // NaN would stall or race playback; treat it as normal speed.
  if (!(pitch == pitch)) return 1.0f;
  return std::clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioSource::onEnable() {
  if (AudioSystem* s = world().get<AudioSystem>()) s->add(*this);
  if (playOnAwake) play();
}

void AudioSource::onDisable() { detach(); }

void AudioSource::onDestroy() { detach(); }

}  // namespace engine
