/*
 * Keeps the play state of registered sources on its own clock and mirrors it to the sound device
 * once a frame. beginFrame moves each voice's time forward and drops finished ones; endFrame then
 * sets the listener and pushes every remaining voice to the device. The clock never reads the
 * device, so sounds progress and end the same way without one. Sources and listeners are held as
 * raw pointers, so they must be removed before they are destroyed.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/al_device.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Buffers of clips nobody holds are freed this often (frames); scene loads drop many at once.
constexpr std::uint64_t kCollectEvery = 120;

}  // namespace

AudioSystem::AudioSystem(AudioOutput output, std::string soundDirectory)
    : output_(output), directory_(std::move(soundDirectory)) {
  if (output == AudioOutput::None) return;
  std::string error;
  device_ = AlDevice::open(output, error);
  if (!device_) Log::notice("Audio: {}; the game plays without sound", error);
}

AudioSystem::~AudioSystem() {
  // Whatever is still registered outlives us only in odd teardown orders; let it forget us.
  for (AudioSource* s : sources_) s->playback_.system = nullptr;
  for (AudioListener* l : listeners_) l->system_ = nullptr;
}

std::shared_ptr<AudioClip> AudioSystem::clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  // A failed name is remembered for the life of this system, so asking again neither touches the
  // disk nor logs, even if the file has appeared since.
  if (failed_.contains(name)) return nullptr;
  std::string error;
  std::shared_ptr<AudioClip> loaded = loadAudioClipFrom(directory_, name, error);
  if (!loaded) {
    failed_.insert(name);
    Log::error("Audio clip \"{}\" could not be loaded: {}", name, error);
    return nullptr;
  }
  clips_.emplace(name, loaded);
  return loaded;
}

void AudioSystem::dropUnusedClips() {
  // A count of 1 means only this map holds the clip; a playing voice has its own reference and so
  // keeps its clip here.
  std::erase_if(clips_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

bool AudioSystem::loadsAssets(const std::string& kind) const { return kind == AssetKind<AudioClip>::name; }

std::shared_ptr<void> AudioSystem::loadAsset(const std::string& kind, const std::string& name) {
  if (!loadsAssets(kind)) return nullptr;
  return clip(name);
}

std::vector<float> AudioSystem::renderSamples(int frames) {
  if (!device_ || output_ != AudioOutput::Loopback || frames <= 0) return {};
  // Two floats per frame: 480 frames need 960 values.
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
  device_->render(out.data(), frames);
  return out;
}

void AudioSystem::add(AudioSource& source) {
  if (source.playback_.system == this) return;
  source.playback_.system = this;
  source.playback_.index = sources_.size();
  sources_.push_back(&source);
}

void AudioSystem::remove(AudioSource& source) {
  if (source.playback_.system != this) return;
  const std::size_t i = source.playback_.index;
  // The last source fills the gap, so removal takes constant time but changes the order: removing
  // B from [A, B, C] leaves [A, C], with C's index now 1. Removing the last one just assigns it to
  // itself first.
  sources_[i] = sources_.back();
  sources_[i]->playback_.index = i;
  sources_.pop_back();
  source.playback_.system = nullptr;
}

void AudioSystem::addListener(AudioListener& listener) {
  // Erasing first avoids duplicates and moves a listener added again to the back, where
  // activeListener() looks.
  removeListener(listener);
  listener.system_ = this;
  listeners_.push_back(&listener);
}

void AudioSystem::removeListener(AudioListener& listener) {
  std::erase(listeners_, &listener);
  listener.system_ = nullptr;
}

// NaN needs its own test because std::clamp would not replace it.
void AudioSystem::setMasterVolume(float volume) { master_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::setCategoryVolume(AudioCategory category, float volume) {
  const auto i = static_cast<std::size_t>(category);
  if (i < categories_.size()) categories_[i] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSystem::categoryVolume(AudioCategory category) const {
  const auto i = static_cast<std::size_t>(category);
  return i < categories_.size() ? categories_[i] : 1.0f;
}

void AudioSystem::releaseChannel(std::uint32_t channel) {
  if (device_) device_->release(channel);
}

void AudioSystem::beginFrame(World& world) {
  if (silenced()) return;
  const double dt = world.time().unscaledDeltaTime;
  for (AudioSource* s : sources_) advance(*s, dt);
}

void AudioSystem::advance(AudioSource& source, double dt) {
  AudioSource::Playback& p = source.playback_;
  if (p.paused) return;
  // Voice time counts clip seconds, so pitch scales the step: 0.02 s at pitch 2 advances 0.04 s.
  const double step = dt * static_cast<double>(source.effectivePitch());
  if (p.mainPlaying) {
    AudioSource::Voice& v = p.main;
    const double length = v.clip->length();
    v.time += step;
    if (v.time >= length) {
      // A clip of zero length ends even when looping, since fmod by zero would give NaN.
      if (source.loop && length > 0.0) {
        // Keeps the overshoot so the loop stays in time: 2.5 s into a 2 s clip becomes 0.5 s.
        v.time = std::fmod(v.time, length);
      } else {
        source.release(v);
        p.mainPlaying = false;
      }
    }
  }
  // The index moves on only when nothing was erased, because erasing slides the next one-shot into
  // slot i.
  for (std::size_t i = 0; i < p.oneShots.size();) {
    AudioSource::Voice& v = p.oneShots[i];
    v.time += step;
    if (v.time >= v.clip->length()) {
      source.release(v);
      p.oneShots.erase(p.oneShots.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void AudioSystem::endFrame(World&) {
  if (!device_) return;
  if (const AudioListener* l = activeListener()) {
    const Transform& t = l->transform();
    device_->setListener(t.position(), t.forward(), t.up(), master_);
  } else {
    device_->setListener(Vec3(0.0f), kForward, kUp, master_);
  }
  const bool held = silenced();
  for (AudioSource* s : sources_) sync(*s, held);
  if (++frames_ % kCollectEvery == 0) device_->collectBuffers();
}

void AudioSystem::sync(AudioSource& source, bool held) {
  AudioSource::Playback& p = source.playback_;
  AlDevice::VoiceParams params;
  const float volume = std::isnan(source.volume) ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
  // The master volume is left out here because the listener gain already carries it.
  const float base = volume * categoryVolume(source.category);
  params.pitch = source.effectivePitch();
  params.spatial = source.spatial;
  if (source.spatial) {
    params.position = source.transform().position();
    params.minDistance = source.minDistance;
    params.maxDistance = source.maxDistance;
  }
  const bool audible = !held && !p.paused;
  auto feed = [&](AudioSource::Voice& v, bool loop) {
    // A voice without a channel tries again each frame and joins at its current time, so one that
    // waited 1.5 s starts 1.5 s in.
    if (v.channel == 0) v.channel = device_->acquire(v.clip, v.time);
    if (v.channel == 0) return;  // every voice is taken: this one goes on unheard
    params.gain = base * v.volumeScale;
    params.loop = loop;
    // Parameters go first, so a newly acquired voice does not start with the wrong gain or
    // position.
    device_->update(v.channel, params);
    device_->setPlaying(v.channel, audible);
  };
  // The main clip is fed before the one-shots, so it gets first claim on a free channel within
  // this source.
  if (p.mainPlaying) feed(p.main, source.loop);
  for (AudioSource::Voice& v : p.oneShots) feed(v, false);
}

}  // namespace engine
