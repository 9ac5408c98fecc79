/*
 * Builds clips of 16-bit interleaved samples, either from memory or by decoding a file with
 * libsndfile. loadFile() checks the file and its format, gathers the samples block by block and
 * hands them to fromSamples(), which validates them and creates the clip. Each clip gets a fresh
 * id, and its samples have no setter.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/regular_file.h"

#include <sndfile.h>

#include <atomic>

namespace engine {
namespace {

// Atomic, so clips created on different threads still get different ids.
std::atomic<std::uint64_t> nextClipId{1};

// Files are read in blocks, so memory follows the data actually present rather than the
// length a header claims.
constexpr sf_count_t kBlockFrames = 16384;

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)),
      id_(nextClipId.fetch_add(1)) {}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<std::int16_t> samples) {
  if (sampleRate <= 0 || (channels != 1 && channels != 2)) return nullptr;
  // Drops an incomplete last frame: 5 stereo samples become 4. An empty vector is accepted and
  // gives a clip of length 0.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::string& path, std::string name, std::string& error) {
  // The game's sounds are short effects and loops of a few megabytes at most.
  constexpr std::uintmax_t kMaxSoundFileBytes = 64u << 20;
  if (const std::string why = regularFileProblem(path, kMaxSoundFileBytes); !why.empty()) {
    error = path + " " + why;
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    // No handle exists after a failed open, so libsndfile is asked for its global error.
    error = sf_strerror(nullptr);
    return nullptr;
  }
  // Closes the file on each return below.
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{file};
  if (info.channels != 1 && info.channels != 2) {
    error = std::string("only mono and stereo sounds are supported, this one has ") + std::to_string(info.channels) + " channels";
    return nullptr;
  }
  if (info.samplerate <= 0) {
    error = "the sound has no sample rate";
    return nullptr;
  }
  const auto channels = static_cast<std::size_t>(info.channels);
  std::vector<std::int16_t> samples;
  // Sized for both channels: 16384 stereo frames need 32768 samples.
  std::vector<std::int16_t> block(static_cast<std::size_t>(kBlockFrames) * channels);
  for (;;) {
    const sf_count_t got = sf_readf_short(file, block.data(), kBlockFrames);
    // Zero means the end; what was decoded before reading stopped is kept.
    if (got <= 0) break;
    // The count is in frames, so it is scaled to samples: 100 stereo frames append 200.
    samples.insert(samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got) * info.channels);
  }
  if (samples.empty()) {
    error = "the sound holds no samples";
    return nullptr;
  }
  return fromSamples(std::move(name), info.samplerate, info.channels, std::move(samples));
}

}  // namespace engine
