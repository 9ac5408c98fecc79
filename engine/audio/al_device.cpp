/*
 * Plays clips through OpenAL. open() creates a device and context, acquire() binds a clip's buffer
 * to a pooled source, update() and setPlaying() drive that source, and release() returns it to the
 * pool. Callers name a source by a small id, its index in channels plus one, with 0 for none. Clip
 * buffers are uploaded on first use, keyed by clip id, and freed by collectBuffers() once the clip
 * is gone. The current context is shared state, so methods make their own current before touching
 * OpenAL objects.
 */
#include "engine/audio/al_device.h"

#include "engine/audio/audio_clip.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// Our world is left-handed with +Z forward; OpenAL's is right-handed with -Z forward, so the
// z axis flips on the way in (x right and y up agree).
void toAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Playing records what the caller asked for, not what OpenAL is doing: a source that ran to its
// end by itself stays Playing here until it is held or released.
enum class ChannelState { Free, Ready, Playing, Held };

struct Channel {
  ALuint source = 0;
  ChannelState state = ChannelState::Free;
  AlDevice::VoiceParams sent;  // what the source was last told
  bool fresh = true;           // nothing sent since it was acquired
};

// The pointer is weak so that this cache does not keep a clip alive; OpenAL has its own copy of
// the samples.
struct Buffer {
  std::weak_ptr<AudioClip> clip;
  ALuint buffer = 0;
};

}  // namespace

struct AlDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Null unless the loopback device was opened; render() uses that to refuse other outputs.
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  // Entries are reused but not removed, so an id keeps naming the same source.
  std::vector<Channel> channels;
  std::vector<std::uint32_t> freeChannels;
  std::unordered_map<std::uint64_t, Buffer> buffers;
  bool poolFull = false;  // no more AL sources can be made

  // Several worlds (tests) may each hold a device; OpenAL has one current context.
  void makeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Returns 0 when OpenAL refuses the buffer. A failure is not cached, so the next request tries
  // again.
  ALuint bufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers.find(clip->id());
    if (it != buffers.end()) return it->second.buffer;
    ALuint b = 0;
    // OpenAL keeps an error until it is read, so an older one is cleared here or it would be taken
    // for a failure of alGenBuffers.
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    const auto& s = clip->samples();
    // The size is in bytes over all channels: 1000 stereo frames are 2000 samples, so 4000 bytes.
    alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(std::int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return 0;
    }
    buffers.emplace(clip->id(), Buffer{clip, b});
    return b;
  }

  // Gives null for 0, an unknown id or a channel already released, so a second release() cannot
  // put one id into freeChannels twice.
  Channel* channel(std::uint32_t id) {
    if (id == 0 || id > channels.size()) return nullptr;
    Channel& c = channels[id - 1];
    return c.state == ChannelState::Free ? nullptr : &c;
  }
};

AlDevice::AlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<AlDevice> AlDevice::open(AudioOutput output, std::string& error) {
  auto impl = std::make_unique<Impl>();
  std::vector<ALCint> attrs;
  if (output == AudioOutput::Loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      error = "the OpenAL loopback extension is missing";
      return nullptr;
    }
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    impl->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !impl->renderSamples) {
      error = "the OpenAL loopback functions are missing";
      return nullptr;
    }
    impl->device = openLoopback(nullptr);
    // Plain stereo at a fixed rate, no head-related filtering and no limiter, so what the
    // mixer writes is exactly the sum of the sources.
    attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
             ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
             ALC_FREQUENCY, AudioSystem::kLoopbackSampleRate,
             ALC_HRTF_SOFT, ALC_FALSE,
             ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
             0};
  } else {
    impl->device = alcOpenDevice(nullptr);
  }
  if (!impl->device) {
    error = "no sound device could be opened";
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, attrs.empty() ? nullptr : attrs.data());
  if (!impl->context) {
    error = "the sound device refused a mixing context";
    // Impl has no destructor that closes the device, and no AlDevice exists yet to do it.
    alcCloseDevice(impl->device);
    return nullptr;
  }
  impl->makeCurrent();
  // Distance gain is minDistance / distance, with the distance clamped between minDistance and
  // maxDistance. With 1 and 500, a source 4 units away gets 0.25, and beyond 500 it stays at
  // 0.002.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return std::unique_ptr<AlDevice>(new AlDevice(std::move(impl)));
}

// Sources go before buffers, because OpenAL refuses to delete a buffer still attached to one. The
// context is made non-current before it is destroyed, and the device closes last.
AlDevice::~AlDevice() {
  impl_->makeCurrent();
  for (Channel& c : impl_->channels) {
    alSourceStop(c.source);
    alSourcei(c.source, AL_BUFFER, 0);
    alDeleteSources(1, &c.source);
  }
  for (auto& [id, b] : impl_->buffers) alDeleteBuffers(1, &b.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

// Also returns 0 when the clip's buffer cannot be made. Released channels are reused first; after
// one failed alGenSources no further sources are tried.
std::uint32_t AlDevice::acquire(const std::shared_ptr<AudioClip>& clip, double offset) {
  Impl& d = *impl_;
  d.makeCurrent();
  const ALuint buffer = d.bufferFor(clip);
  if (buffer == 0) return 0;
  std::uint32_t id = 0;
  if (!d.freeChannels.empty()) {
    id = d.freeChannels.back();
    d.freeChannels.pop_back();
  } else {
    if (d.poolFull || d.channels.size() >= static_cast<std::size_t>(kMaxChannels)) return 0;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      d.poolFull = true;
      return 0;
    }
    d.channels.push_back(Channel{source, ChannelState::Free, {}, true});
    id = static_cast<std::uint32_t>(d.channels.size());
  }
  // Looked up only now, since push_back may have moved the elements.
  Channel& c = d.channels[id - 1];
  c.state = ChannelState::Ready;
  // On a reused channel, sent still holds the previous sound's settings, so fresh makes the next
  // update() send everything.
  c.fresh = true;
  alSourcei(c.source, AL_BUFFER, static_cast<ALint>(buffer));
  // The offset refers to the attached buffer, so the buffer must be set first.
  alSourcef(c.source, AL_SEC_OFFSET, static_cast<ALfloat>(std::max(0.0, offset)));
  return id;
}

void AlDevice::release(std::uint32_t id) {
  Impl& d = *impl_;
  Channel* c = d.channel(id);
  if (!c) return;
  d.makeCurrent();
  alSourceStop(c->source);
  // OpenAL changes the buffer only on a source that is not playing or paused, hence the stop
  // before it. Detaching lets collectBuffers() delete the buffer later.
  alSourcei(c->source, AL_BUFFER, 0);
  c->state = ChannelState::Free;
  d.freeChannels.push_back(id);
}

void AlDevice::update(std::uint32_t id, const VoiceParams& p) {
  Impl& d = *impl_;
  Channel* c = d.channel(id);
  if (!c) return;
  d.makeCurrent();
  // Only what changed goes to OpenAL: most sources keep their settings from frame to frame.
  const VoiceParams& was = c->sent;
  const bool all = c->fresh;
  const ALuint s = c->source;
  if (all || p.gain != was.gain) alSourcef(s, AL_GAIN, p.gain);
  if (all || p.pitch != was.pitch) alSourcef(s, AL_PITCH, p.pitch);
  if (all || p.loop != was.loop) alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  if (p.spatial) {
    // Turning spatial resends everything in this branch: the plain branch overwrote position,
    // relative mode and roll-off, and distance changes were not sent meanwhile.
    if (all || !was.spatial) {
      alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
      alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    }
    if (all || !was.spatial || p.position != was.position) {
      ALfloat pos[3] = {};
      toAl(p.position, pos);
      alSourcefv(s, AL_POSITION, pos);
    }
    if (all || !was.spatial || p.minDistance != was.minDistance || p.maxDistance != was.maxDistance) {
      alSourcef(s, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.0f));
      // The maximum is kept from falling below the minimum: 5 and 2 become 5 and 5, which gives no
      // fall-off at all.
      alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
    }
  } else if (all || was.spatial) {
    // Heard as is: at the listener, no fall-off.
    const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(s, AL_POSITION, zero);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  }
  c->sent = p;
  c->fresh = false;
}

void AlDevice::setPlaying(std::uint32_t id, bool playing) {
  Impl& d = *impl_;
  Channel* c = d.channel(id);
  if (!c) return;
  d.makeCurrent();
  if (playing) {
    // AudioSystem::sync() calls this every frame, and alSourcePlay on a source already playing
    // would restart it.
    if (c->state == ChannelState::Playing) return;
    if (c->state == ChannelState::Held) {
      // A voice that ran out while held would start over on play; leave it quiet.
      ALint state = AL_STOPPED;
      alGetSourcei(c->source, AL_SOURCE_STATE, &state);
      // Pausing a source that has already stopped leaves it stopped, so Held with any state but
      // AL_PAUSED means the sound is over. It is marked Playing without a play call, and later
      // calls return early above.
      if (state != AL_PAUSED) {
        c->state = ChannelState::Playing;
        return;
      }
    }
    alSourcePlay(c->source);
    c->state = ChannelState::Playing;
  } else if (c->state == ChannelState::Playing) {
    // A Ready channel is not touched by a hold, so a voice acquired during one starts from its
    // offset on the first play.
    alSourcePause(c->source);
    c->state = ChannelState::Held;
  }
}

void AlDevice::setListener(const Vec3& position, const Vec3& forward, const Vec3& up, float gain) {
  impl_->makeCurrent();
  ALfloat pos[3] = {};
  toAl(position, pos);
  // OpenAL takes orientation as six floats, forward first and then up.
  ALfloat orient[6] = {};
  toAl(forward, orient);
  toAl(up, orient + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orient);
  alListenerf(AL_GAIN, gain);
}

void AlDevice::collectBuffers() {
  Impl& d = *impl_;
  d.makeCurrent();
  for (auto it = d.buffers.begin(); it != d.buffers.end();) {
    // Voices must release their channel before dropping the clip, since a buffer still attached to
    // a source cannot be deleted. Clip ids are not reused, so a later clip cannot hit an old
    // entry.
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = d.buffers.erase(it);
    } else {
      ++it;
    }
  }
}

bool AlDevice::render(float* out, int frames) {
  Impl& d = *impl_;
  if (!d.renderSamples || frames <= 0) return false;
  d.makeCurrent();
  // The context was created for stereo float, so out must hold two floats per frame: 480 frames
  // write 960.
  d.renderSamples(d.device, out, frames);
  return true;
}

}  // namespace engine
