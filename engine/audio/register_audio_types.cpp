/*
 * Registers the audio category enum and the two audio component types with the given registry,
 * tying text names to C++ values, fields and methods.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"

namespace engine {

void registerAudioTypes(TypeRegistry& r) {
  r.addEnum<AudioCategory>("AudioCategory", {{"Effects", AudioCategory::Effects},
                                             {"Music", AudioCategory::Music},
                                             {"Ui", AudioCategory::Ui}});
  // The strings are separate from the C++ identifiers, so a renamed member can keep its registered
  // name.
  r.add<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("category", &AudioSource::category)
      .field("spatial", &AudioSource::spatial)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .method("play", &AudioSource::play)
      .method("stop", &AudioSource::stop)
      .method("pause", &AudioSource::pause)
      .method("unPause", &AudioSource::unPause);
  // Even with no fields or methods, registration gives Component::typeName() a name to return.
  r.add<AudioListener>("AudioListener");
}

}  // namespace engine
