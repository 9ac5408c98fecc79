// Loading clips from files: formats, each world's own folder and cache, failures, scenes naming
// sounds, and the game's own sounds.

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/data/asset_loaders.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a headless audio system that reads from a temporary folder made for that test
// alone. Tests put files there with write(), ask for them through clip(), and check what `log`
// caught. SetUp makes the folder first because the system is given its path when it is built.
class ClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = folder("");
    audio = std::make_unique<engine::AudioSystem>(engine::AudioOutput::None, dir.string());
  }
  // Removes each folder made through folder(), including the extra ones a test asked for itself,
  // so a second world's files do not outlive the test.
  void TearDown() override {
    for (const fs::path& d : made) fs::remove_all(d);
  }

  /// A fresh folder of this test's own.
  fs::path folder(const std::string& suffix) {
    // The process id keeps test processes running side by side apart, the test name keeps tests of
    // one process apart, and the suffix separates several folders within one test.
    fs::path d = fs::temp_directory_path() / (std::string("rc_audio_") + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix);
    fs::create_directories(d);
    made.push_back(d);
    return d;
  }
  std::shared_ptr<engine::AudioClip> clip(const std::string& name) { return audio->clip(name); }

  /// Writes frames of a ramp with the given layout; returns the samples written.
  std::vector<short> write(const std::string& file, int format, int channels, int rate, int frames) {
    return writeIn(dir, file, format, channels, rate, frames);
  }
  // `frames` counts sample groups, one sample per channel, so the buffer holds frames * channels
  // interleaved values: 4410 stereo frames make 8820 shorts. sf_writef_short also counts in
  // frames, so it is passed `frames` and not the size of the buffer.
  std::vector<short> writeIn(const fs::path& in, const std::string& file, int format, int channels, int rate, int frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open((in / file).c_str(), SFM_WRITE, &info);
    // An ASSERT cannot be used in a function that returns a value, so a failed open is only
    // recorded here and the check on `f` below keeps the null handle from being written to.
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<short> s(static_cast<std::size_t>(frames * channels));
    // The ramp climbs by 37 a sample from -10000 and wraps before 10000: sample 540 is 9980,
    // sample 541 is -9983. Every value fits in a short, and neighbours differ, so shifted or
    // swapped channels would show up in a comparison.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<short>((i * 37) % 20000 - 10000);
    if (f) {
      sf_writef_short(f, s.data(), frames);
      // Closing finishes the file on disk, so it has to happen before a test asks for the clip.
      sf_close(f);
    }
    return s;
  }

  fs::path dir;
  std::vector<fs::path> made;
  std::unique_ptr<engine::AudioSystem> audio;
  engine::LogCapture log;
};

TEST_F(ClipFiles, DecodesWavAndFlacByNameWithOrWithoutExtension) {
  const auto stereo = write("door.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
  write("wind.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 22050);

  auto door = clip("door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->channels(), 2);
  EXPECT_EQ(door->sampleRate(), 44100);
  EXPECT_EQ(door->frames(), 4410);
  EXPECT_DOUBLE_EQ(door->length(), 0.1);
  // 16-bit PCM in a WAV file is lossless, so the decoded samples must equal the written ones
  // exactly, still interleaved.
  EXPECT_EQ(door->samples(), std::vector<std::int16_t>(stereo.begin(), stereo.end()));
  EXPECT_EQ(door->name(), "door");

  auto wind = clip("wind");
  ASSERT_NE(wind, nullptr);
  EXPECT_DOUBLE_EQ(wind->length(), 1.0);
  EXPECT_NE(clip("door.wav"), nullptr);
  // A clip that loads logs nothing, neither for the names without an extension nor for the one
  // with it.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ClipFiles, ClipsAreKeptForTheWorldUntilMemoryIsShortAndNobodyHoldsThem) {
  write("click.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);
  write("tick.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);
  auto a = clip("click");
  EXPECT_EQ(clip("click"), a);
  // The id is kept rather than the pointer, because a clip read again later could be allocated at
  // the address of the old one and look like the same object.
  const std::uint64_t clickId = a->id();
  a.reset();
  EXPECT_EQ(clip("click")->id(), clickId) << "kept while nobody holds it: the next scene needs it again";
  // `held` keeps a reference to tick while click has no holder, so dropping unused clips must
  // spare the first and release the second.
  auto held = clip("tick");
  audio->dropUnusedClips();
  EXPECT_EQ(clip("tick"), held);
  EXPECT_NE(clip("click")->id(), clickId) << "dropped, then read again";
}

TEST_F(ClipFiles, EachWorldLoadsFromItsOwnFolderAndRemembersOnlyItsOwnFailures) {
  const fs::path other = folder("_other");
  write("horn.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);
  // The two horns differ only in length, 100 frames against 300, which tells below whose file was
  // read.
  writeIn(other, "horn.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 300);
  engine::AudioSystem second(engine::AudioOutput::None, other.string());
  EXPECT_EQ(clip("bell"), nullptr);  // this world fails it first and remembers
  // The file is written to the other folder only after the first world has failed to find it. A
  // failure memory shared between worlds would make the second world's bell fail as well.
  writeIn(other, "bell.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);

  ASSERT_NE(clip("horn"), nullptr);
  ASSERT_NE(second.clip("horn"), nullptr);
  EXPECT_EQ(clip("horn")->frames(), 100);
  EXPECT_EQ(second.clip("horn")->frames(), 300) << "the other world's own file, not this one's cached clip";
  EXPECT_NE(second.clip("bell"), nullptr) << "the failure belongs to the first world only";
  EXPECT_EQ(log.count("Audio clip \"bell\" could not be loaded: no file " + (dir / "bell").string() + ".wav"), 1u);
}

TEST_F(ClipFiles, ASceneNamingASoundGetsItFromItsWorldsAudioSystem) {
  // The scene names its component by type, so the audio types have to be registered before any
  // scene is loaded.
  engine::registerAudioTypes(engine::registry());
  engine::assetLoaders().addWorldKind(engine::AssetKind<engine::AudioClip>::name);  // as the game declares it
  write("horn.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100);
  const std::string scene = "objects:\n- {name: Car, components: [{type: AudioSource, fields: {clip: horn, playOnAwake: false}}]}\n";
  {
    testing_support::TestWorld w;
    auto& system = w.world.addSystem<engine::AudioSystem>(engine::AudioOutput::None, dir.string());
    // loadYaml returns an error, or nothing on success, so a false result means the scene loaded.
    ASSERT_FALSE(testing_support::loadYaml(w, scene));
    const auto* source = w.world.find("/Car")->getComponent<engine::AudioSource>();
    // Comparing pointers shows that the source shares the clip the system keeps, not a second copy
    // decoded for the scene.
    EXPECT_EQ(source->clip.shared(), system.clip("horn"));
  }
  {
    testing_support::TestWorld w;  // plays no sound: the name is kept, nothing is read
    ASSERT_FALSE(testing_support::loadYaml(w, scene));
    const auto* source = w.world.find("/Car")->getComponent<engine::AudioSource>();
    EXPECT_EQ(source->clip.name, "horn");
    EXPECT_FALSE(source->clip);
  }
  {
    testing_support::TestWorld w;
    // This world does have an audio system, but its folder is empty, so the same scene must now
    // fail. The error names the object, component and field and then repeats the reason given by
    // the clip loader.
    w.world.addSystem<engine::AudioSystem>(engine::AudioOutput::None, folder("_empty").string());
    const auto error = testing_support::loadYaml(w, scene);
    ASSERT_TRUE(error);
    EXPECT_NE(error->text().find("/Car AudioSource.clip: cannot load audio 'horn'; Audio clip \"horn\" could not be loaded"),
              std::string::npos)
        << error->text();
  }
}

TEST_F(ClipFiles, FailuresLogOneLinePerNameAndReturnNothing) {
  std::ofstream(dir / "notes.wav") << "not a sound at all";
  write("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 22050, 100);
  write("empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0);
  struct Case {
    const char* name;
    const char* says;
  };
  // The first three files exist but cannot be used: one is plain text, one has four channels and
  // one has no frames. "missing" has no file at all. The remaining names are empty or hold a slash
  // or backslash, and they are turned down as names, with a different message from that of an
  // absent file.
  for (const Case c : {Case{"notes", "notes.wav: "}, Case{"surround", "4 channels"}, Case{"empty", "no samples"},
                       Case{"missing", "no file"}, Case{"../escape", "not a file name"},
                       Case{"/etc/passwd", "not a file name"}, Case{"a\\b", "not a file name"},
                       Case{"", "not a file name"}}) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_EQ(clip(c.name), nullptr);
    // The second request must return null again without adding a log line, which the count of one
    // below checks.
    EXPECT_EQ(clip(c.name), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    const std::string& line = log.lines()[0].text;
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // line begins with the prefix.
    EXPECT_EQ(line.rfind("Audio clip \"" + std::string(c.name) + "\" could not be loaded: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
  }
}

// The game's own sounds, as tools/sound_gen writes them.
TEST(GameSounds, EveryClipLoadsAndTheLoopsHaveNoSeam) {
  engine::AudioSystem audio;  // the default folder, as the tests run from the source tree
  engine::LogCapture log;
  struct Case {
    const char* name;
    // The bounds are in seconds and deliberately wide, so a sound can be retuned without touching
    // the test while a cut-off or runaway one still fails.
    double minLength, maxLength;
    bool loops;
  };
  for (const Case c : {Case{"engine_hum", 1.0, 4.0, true}, Case{"diesel_engine", 1.0, 4.0, true},
                       Case{"boat_engine", 1.0, 4.0, true}, Case{"button_click", 0.01, 0.2, false},
                       Case{"countdown_beep", 0.05, 0.5, false}, Case{"level_complete", 0.5, 4.0, false},
                       Case{"explosion", 0.5, 4.0, false}, Case{"water_splash", 0.3, 2.0, false},
                       Case{"typewriter_tick", 0.01, 0.1, false}, Case{"music_loop", 8.0, 60.0, true}}) {
    SCOPED_TRACE(c.name);
    auto clip = audio.clip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->length(), c.minLength);
    EXPECT_LE(clip->length(), c.maxLength);
    const auto& s = clip->samples();
    // The comparison takes int parameters, so the magnitude of -32768 is computed as 32768 without
    // overflowing a short.
    const auto peak = std::max_element(s.begin(), s.end(), [](int x, int y) { return std::abs(x) < std::abs(y); });
    EXPECT_GT(std::abs(*peak), 8000);  // clearly audible
    if (c.loops) {
      // Going from the last sample back to the first is no bigger a step than the sound takes
      // between neighbours anyway, so the loop does not click.
      std::vector<int> steps;
      for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
      // Only the element at the 99 % position has to be in its sorted place, so a full sort is not
      // needed. With 1000 steps that is index 990, which keeps the few largest jumps in the sound
      // from loosening the limit for the seam.
      std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100), steps.end());
      const int typical = steps[steps.size() * 99 / 100];
      EXPECT_LE(std::abs(s.front() - s.back()), typical);
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
