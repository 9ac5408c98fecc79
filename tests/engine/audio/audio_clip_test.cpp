// Loading clips from files: formats, the shared cache, failures, and the game's own sounds.

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Audio;
using engine::loadAudioClip;

// Each ClipFiles test writes small sound files into a directory of its own, points Audio at it,
// and checks what loadAudioClip returns against the lines caught by the log capture. The sound
// directory is static state, so SetUp resets the defaults before setting it and TearDown resets
// them again, which keeps it from reaching the next test. GameSounds stays on the defaults and
// loads the game's own clips by name.
class ClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::resetDefaults();
    // The process id and the test's name keep the directories of tests running at the same time
    // apart.
    dir = fs::temp_directory_path() / (std::string("rc_audio_") + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    Audio::setSoundDirectory(dir.string());
  }
  void TearDown() override {
    Audio::resetDefaults();
    fs::remove_all(dir);
  }

  /// Writes frames of a ramp with the given layout; returns the samples written.
  std::vector<short> write(const std::string& file, int format, int channels, int rate, int frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open((dir / file).c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<short> s(static_cast<std::size_t>(frames * channels));
    // The ramp wraps at 20000, so values stay within -10000 to 9999 and fit a short: sample 0 is
    // -10000, sample 540 is 9980 and sample 541 falls back to -9983.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<short>((i * 37) % 20000 - 10000);
    if (f) {
      // This call counts frames, not samples, so a stereo buffer must hold twice that many values.
      // With zero frames the result is a valid file with a header and no sound.
      sf_writef_short(f, s.data(), frames);
      // Closing completes the header and flushes the data; the file must be closed before a test
      // loads it.
      sf_close(f);
    }
    return s;
  }

  fs::path dir;
  engine::LogCapture log;
};

TEST_F(ClipFiles, DecodesWavAndFlacByNameWithOrWithoutExtension) {
  const auto stereo = write("door.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
  write("wind.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 22050);

  auto door = loadAudioClip("door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->channels(), 2);
  EXPECT_EQ(door->sampleRate(), 44100);
  EXPECT_EQ(door->frames(), 4410);
  // 4410 frames at 44100 per second last 0.1 s; counting the 8820 interleaved samples instead
  // would give 0.2 s.
  EXPECT_DOUBLE_EQ(door->length(), 0.1);
  EXPECT_EQ(door->samples(), std::vector<std::int16_t>(stereo.begin(), stereo.end()));
  EXPECT_EQ(door->name(), "door");

  auto wind = loadAudioClip("wind");
  ASSERT_NE(wind, nullptr);
  EXPECT_DOUBLE_EQ(wind->length(), 1.0);
  EXPECT_NE(loadAudioClip("door.wav"), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ClipFiles, ClipsAreSharedWhileHeldAndFreedAfter) {
  write("click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);
  auto a = loadAudioClip("click");
  auto b = loadAudioClip("click");
  EXPECT_EQ(a, b);
  // The id is kept rather than the pointer, since a new clip may be allocated at the address of
  // the freed one and look like the same object.
  const std::uint64_t id = a->id();
  a.reset();
  b.reset();
  auto c = loadAudioClip("click");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->id(), id);  // read again, not kept alive by the cache
}

TEST_F(ClipFiles, FailuresLogOneLinePerNameAndReturnNothing) {
  std::ofstream(dir / "notes.wav") << "not a sound at all";
  write("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 22050, 100);
  write("empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0);
  struct Case {
    const char* name;
    const char* says;
  };
  // The last four names must be refused for their form, before any file is looked for, so their
  // message differs from that of a plain missing file.
  for (const Case c : {Case{"notes", "notes.wav: "}, Case{"surround", "4 channels"}, Case{"empty", "no samples"},
                       Case{"missing", "no file"}, Case{"../escape", "not a file name"},
                       Case{"/etc/passwd", "not a file name"}, Case{"a\\b", "not a file name"},
                       Case{"", "not a file name"}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_EQ(loadAudioClip(c.name), nullptr);
    // The second request must fail again without a second log line, so a sound asked for every
    // frame cannot flood the log.
    EXPECT_EQ(loadAudioClip(c.name), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    const std::string& line = log.lines()[0].text;
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test.
    EXPECT_EQ(line.rfind("Audio clip \"" + std::string(c.name) + "\" could not be loaded: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
  }
}

// The game's own sounds, as tools/sound_gen writes them.
TEST(GameSounds, EveryClipLoadsAndTheLoopsHaveNoSeam) {
  Audio::resetDefaults();
  engine::LogCapture log;
  struct Case {
    const char* name;
    double minLength, maxLength;
    bool loops;
  };
  for (const Case c : {Case{"engine_hum", 1.0, 4.0, true}, Case{"diesel_engine", 1.0, 4.0, true},
                       Case{"boat_engine", 1.0, 4.0, true}, Case{"button_click", 0.01, 0.2, false},
                       Case{"countdown_beep", 0.05, 0.5, false}, Case{"level_complete", 0.5, 4.0, false},
                       Case{"explosion", 0.5, 4.0, false}, Case{"water_splash", 0.3, 2.0, false},
                       Case{"typewriter_tick", 0.01, 0.1, false}, Case{"music_loop", 8.0, 60.0, true}}) {
    SCOPED_TRACE(c.name);
    auto clip = loadAudioClip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->length(), c.minLength);
    EXPECT_LE(clip->length(), c.maxLength);
    const auto& s = clip->samples();
    // The loudest sample may be negative, so magnitudes are compared and the sign is dropped again
    // below.
    const auto peak = std::max_element(s.begin(), s.end(), [](int x, int y) { return std::abs(x) < std::abs(y); });
    EXPECT_GT(std::abs(*peak), 8000);  // clearly audible
    if (c.loops) {
      // Going from the last sample back to the first is no bigger a step than the sound takes
      // between neighbours anyway, so the loop does not click.
      std::vector<int> steps;
      for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
      // Puts the 99th percentile step in its sorted place without sorting the rest: of 22049
      // steps, that is index 21828. Taking the largest step instead would let a single click
      // inside the clip excuse an equally big one at the seam.
      std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100), steps.end());
      const int typical = steps[steps.size() * 99 / 100];
      EXPECT_LE(std::abs(s.front() - s.back()), typical);
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
