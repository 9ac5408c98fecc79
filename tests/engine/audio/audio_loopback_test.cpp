// Listening to the mix through OpenAL Soft's loopback device: what a player would hear.

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "tests/engine/audio/audio_test_support.h"

#include <gtest/gtest.h>

namespace {

using audio_test::AudioWorld;
using audio_test::frequency;
using audio_test::rms;
using audio_test::sine;
using engine::AudioSource;

// The tests that expect sound ask for an RMS above 0.05, 500 times this, so the limit leaves room
// for tiny mixing residue without mistaking a tone for silence.
constexpr double kSilent = 1e-4;

// Tests here set up sources, then call listen(), which steps the world and collects the mixed
// samples of each frame. A short listen() whose result is thrown away usually follows a change, so
// that the measurement after it does not include the transition.
class LoopbackTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so a missing device is reported
  // once rather than as a list of odd sound levels.
  void SetUp() override { ASSERT_TRUE(a.audio->hasDevice()) << "OpenAL Soft loopback device did not open"; }

  /// A looping 440 Hz source, playing.
  AudioSource& tone(const std::string& name = "Speaker") {
    // One second at 440 Hz holds 440 whole periods, so the loop joins up without a jump that would
    // disturb level or frequency measurements.
    AudioSource& s = a.source(sine(440.0, 1.0), name);
    s.loop = true;
    s.play();
    return s;
  }

  AudioWorld a{engine::AudioOutput::Loopback};
};

TEST_F(LoopbackTest, NothingPlayingIsSilence) { EXPECT_LT(rms(a.listen(0.1)), kSilent); }

TEST_F(LoopbackTest, APlayingSourceIsHeardAndTheGlobalPauseSilencesIt) {
  tone();
  EXPECT_GT(rms(a.listen(0.2)), 0.05);

  a.audio->setPaused(true);
  a.listen(0.05);  // the mixer fades the change in over a few milliseconds
  EXPECT_LT(rms(a.listen(0.2)), kSilent);

  a.audio->setPaused(false);
  a.listen(0.05);
  EXPECT_GT(rms(a.listen(0.2)), 0.05);
}

TEST_F(LoopbackTest, LosingFocusSilencesAndRegainingItResumes) {
  tone();
  a.listen(0.1);
  a.audio->onFocusChanged(false);
  a.listen(0.05);
  EXPECT_LT(rms(a.listen(0.2)), kSilent);
  a.audio->onFocusChanged(true);
  a.listen(0.05);
  EXPECT_GT(rms(a.listen(0.2)), 0.05);
}

TEST_F(LoopbackTest, PitchChangesThePeriod) {
  AudioSource& s = tone();
  for (float pitch : {1.0f, 2.0f, 0.5f, 1.5f}) {
    SCOPED_TRACE(pitch);
    s.pitch = pitch;
    EXPECT_EQ(s.pitch, pitch);
    a.listen(0.05);
    // Doubling the pitch halves the period, so 2.0 is heard as 880 Hz and 0.5 as 220 Hz, each
    // within 1 %.
    EXPECT_NEAR(frequency(a.listen(0.5)), 440.0 * pitch, 440.0 * pitch * 0.01);
  }
}

TEST_F(LoopbackTest, AClipOfAnotherRateKeepsItsPitch) {
  // The clip is made at 22050 samples a second instead of the helper's usual 48000. If its own
  // rate were ignored on playback, the tone would come out at another frequency.
  AudioSource& s = a.source(sine(440.0, 1.0, 22050));
  s.loop = true;
  s.play();
  a.listen(0.05);
  EXPECT_NEAR(frequency(a.listen(0.5)), 440.0, 4.4);
}

TEST_F(LoopbackTest, AOneShotIsHeardOnceOverTheSource) {
  AudioSource& s = a.source(sine(440.0, 1.0));
  s.playOnAwake = false;
  s.playOneShot(sine(1000.0, 0.25));
  // These 0.2 s lie wholly inside the 0.25 s one-shot, so silence at its end cannot lower the
  // level. The 0.1 s that follow run past the end.
  std::vector<float> during = a.listen(0.2);
  EXPECT_GT(rms(during), 0.05);
  EXPECT_NEAR(frequency(during), 1000.0, 10.0);
  a.listen(0.1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_LT(rms(a.listen(0.2)), kSilent);
}

TEST_F(LoopbackTest, OneShotsAddUp) {
  // The source has no clip of its own, as a one-shot brings the clip it plays.
  AudioSource& s = a.source(nullptr);
  auto beep = sine(440.0, 0.5);
  s.playOneShot(beep);
  const double one = rms(a.listen(0.2));
  // The first beep still has about 0.3 s to run and would be added to the next two if it were not
  // stopped.
  s.stop();
  a.listen(0.05);
  s.playOneShot(beep);
  s.playOneShot(beep);  // in phase: twice the amplitude
  EXPECT_NEAR(rms(a.listen(0.2)) / one, 2.0, 0.1);
}

TEST_F(LoopbackTest, ASourceOnAnInactiveObjectIsSilent) {
  AudioSource& s = tone();
  a.listen(0.1);
  s.gameObject().setActive(false);
  a.listen(0.05);
  EXPECT_LT(rms(a.listen(0.2)), kSilent);
  s.play();
  EXPECT_LT(rms(a.listen(0.2)), kSilent);

  auto& parent = a.tw.world.createObject("Panel");
  AudioSource& child = a.source(sine(440.0, 1.0), "Click");
  // The child stays active itself; only its parent is switched off, and that alone must keep both
  // play() and playOneShot() silent.
  child.transform().setParent(&parent.transform());
  parent.setActive(false);
  child.play();
  child.playOneShot(sine(440.0, 1.0));
  EXPECT_LT(rms(a.listen(0.2)), kSilent);
}

TEST_F(LoopbackTest, AClipThatFailsToLoadLogsOneLineAndStaysSilent) {
  AudioSource& s = a.source(a.audio->clip("no_such_sound_here"));
  EXPECT_EQ(a.tw.log.lines().size(), 1u);
  EXPECT_TRUE(a.tw.log.contains("Audio clip \"no_such_sound_here\" could not be loaded: no file "
                                "assets/sounds/no_such_sound_here.wav"));
  s.play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_LT(rms(a.listen(0.2)), kSilent);
  // Playing a source whose clip failed to load must not report the failure a second time.
  EXPECT_EQ(a.tw.log.lines().size(), 1u);
}

TEST_F(LoopbackTest, VolumeCategoryAndMasterScaleTheOutput) {
  AudioSource& s = tone();
  s.category = engine::AudioCategory::Music;
  a.listen(0.05);
  // The reference level is measured with every volume at 1, so each later measurement divided by
  // it gives the combined scale.
  const double full = rms(a.listen(0.2));
  struct Case {
    float volume, music, effects, master;
    double expected;
  };
  // The expected ratio is volume * music * master, as the source is in the Music category: 0.5 *
  // 0.5 * 0.5 gives 0.125. The case with effects at 0 expects 1.0, since another category's volume
  // must not reach this source.
  for (const Case c : {Case{0.5f, 1.0f, 1.0f, 1.0f, 0.5}, Case{1.0f, 0.25f, 1.0f, 1.0f, 0.25},
                       Case{1.0f, 1.0f, 0.0f, 1.0f, 1.0}, Case{1.0f, 1.0f, 1.0f, 0.5f, 0.5},
                       Case{0.5f, 0.5f, 1.0f, 0.5f, 0.125}, Case{1.0f, 0.0f, 1.0f, 1.0f, 0.0}}) {
    SCOPED_TRACE(testing::Message() << c.volume << " " << c.music << " " << c.effects << " " << c.master);
    s.volume = c.volume;
    a.audio->setCategoryVolume(engine::AudioCategory::Music, c.music);
    a.audio->setCategoryVolume(engine::AudioCategory::Effects, c.effects);
    a.audio->setMasterVolume(c.master);
    a.listen(0.05);
    EXPECT_NEAR(rms(a.listen(0.2)) / full, c.expected, 0.02);
  }
}

TEST_F(LoopbackTest, SpatialSourcesAreHeardFromTheListenerOnTheCamera) {
  auto& camera = a.tw.world.createObject("Main Camera");
  camera.addComponent<engine::AudioListener>();
  AudioSource& s = tone("Grenade");
  s.spatial = true;
  s.transform().setPosition({5.0f, 0.0f, 0.0f});  // to the camera's right

  a.listen(0.05);
  std::vector<float> ahead = a.listen(0.2);
  // Channel 1 is the right ear and channel 0 the left.
  EXPECT_GT(rms(ahead, 1), 2.0 * rms(ahead, 0));

  camera.transform().setEulerAngles({0.0f, 180.0f, 0.0f});  // turned round: now on the left
  a.listen(0.05);
  std::vector<float> turned = a.listen(0.2);
  EXPECT_GT(rms(turned, 0), 2.0 * rms(turned, 1));

  // Fall-off: at 10 m with full volume up to 1 m, a tenth of the level (inverse distance).
  camera.transform().setEulerAngles({0.0f, 0.0f, 0.0f});
  // The source is straight ahead at both distances, so panning stays the same and the left channel
  // alone shows the fall-off.
  s.transform().setPosition({0.0f, 0.0f, 1.0f});
  a.listen(0.05);
  const double near = rms(a.listen(0.2));
  s.transform().setPosition({0.0f, 0.0f, 10.0f});
  a.listen(0.05);
  EXPECT_NEAR(rms(a.listen(0.2)) / near, 0.1, 0.01);
}

TEST_F(LoopbackTest, ALocallyPausedSourceResumesWhereItWas) {
  AudioSource& s = a.source(sine(440.0, 0.5));
  s.play();
  a.listen(0.2);
  s.pause();
  a.listen(0.05);
  // The pause lasts longer than the whole 0.5 s clip, so a source that kept running underneath
  // would have ended before unPause().
  EXPECT_LT(rms(a.listen(0.5)), kSilent);
  s.unPause();
  EXPECT_GT(rms(a.listen(0.25)), 0.05);  // the remaining 0.3 s
  a.listen(0.1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_LT(rms(a.listen(0.1)), kSilent);
}

TEST_F(LoopbackTest, ManySourcesAtOnceStayWithinTheVoiceLimit) {
  auto beep = sine(440.0, 0.3);
  std::vector<AudioSource*> all;
  for (int i = 0; i < 300; ++i) {
    std::string name = "S";
    name += std::to_string(i);
    AudioSource& s = a.source(beep, name);
    // At this volume 300 beeps in phase add up to at most 0.3 of a single one, which keeps the mix
    // from clipping.
    s.volume = 0.001f;
    s.play();
    all.push_back(&s);
  }
  EXPECT_GT(rms(a.listen(0.1)), 0.0);
  a.listen(0.3);
  // After 0.4 s each 0.3 s clip must have ended, including those of sources that the voice limit
  // kept out of the mix.
  for (AudioSource* s : all) EXPECT_FALSE(s->isPlaying());
  AudioSource& after = tone();  // voices came back once the crowd finished
  (void)after;
  a.listen(0.05);
  EXPECT_GT(rms(a.listen(0.1)), 0.05);
}

}  // namespace
