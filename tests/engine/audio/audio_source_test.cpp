// What sources do without a sound device: play state and time, loops, pitch, one-shots, the
// global pause and focus, and inactive objects.

#include "engine/audio/audio_listener.h"
#include "engine/core/type_registry.h"
#include "tests/engine/audio/audio_test_support.h"

#include <gtest/gtest.h>

namespace {

using audio_test::AudioWorld;
using audio_test::sine;
using engine::AudioSource;

// The default AudioWorld opens no sound output, so these tests read play state and time() only,
// moving the world on with advance().
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioWorld a;
  // The clip lasts exactly one second, so time() is also the share of it that has been played.
  std::shared_ptr<engine::AudioClip> second = sine(440.0, 1.0);
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthOnRealTimeEvenAtTimeScaleZero) {
  AudioSource& s = a.source(second);
  s.play();
  EXPECT_TRUE(s.isPlaying());
  a.tw.world.setTimeScale(0.0f);  // a paused game still hears its briefing
  a.tw.advance(0.5);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5, 1e-6);
  a.tw.advance(0.5);
  EXPECT_FALSE(s.isPlaying());
  // Reaching the end puts the time back to 0 rather than leaving it at the clip's length.
  EXPECT_EQ(s.time(), 0.0);
}

TEST_F(AudioSourceTest, LoopWrapsAndStopEnds) {
  AudioSource& s = a.source(second);
  s.loop = true;
  s.play();
  a.tw.advance(2.5);
  EXPECT_TRUE(s.isPlaying());
  // 2.5 s of a 1 s loop is two full passes and a half, so the time reads 0.5.
  EXPECT_NEAR(s.time(), 0.5, 1e-6);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  a.tw.step();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStart) {
  AudioSource& s = a.source(second);
  s.play();
  a.tw.advance(0.5);
  s.play();
  EXPECT_EQ(s.time(), 0.0);
  a.tw.advance(0.75);
  // Without the restart the clip would be at 0.5 + 0.75 = 1.25 s, past its end, so still playing
  // proves that the second play() began again.
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, PitchReadsBackAndSetsThePace) {
  struct Case {
    float pitch;
    float effective;
    double heardFor;  // seconds of real time the 1 s clip lasts
  };
  // The last two cases lie outside the allowed range. Pitch 0 plays at the minimum and stretches
  // the 1 s clip to 64 s, and 100 plays at the maximum and shortens it to 0.125 s. The field keeps
  // the value it was given; only effectivePitch() is limited.
  for (const Case c : {Case{1.0f, 1.0f, 1.0}, Case{2.0f, 2.0f, 0.5}, Case{0.5f, 0.5f, 2.0},
                       Case{0.0f, AudioSource::kMinPitch, 64.0}, Case{100.0f, AudioSource::kMaxPitch, 0.125}}) {
    SCOPED_TRACE(c.pitch);
    AudioSource& s = a.source(second);
    s.pitch = c.pitch;
    EXPECT_EQ(s.pitch, c.pitch);
    EXPECT_EQ(s.effectivePitch(), c.effective);
    s.play();
    // The end is checked from both sides with whole frames to spare for rounding: still playing
    // two frames before it, finished one frame after it.
    a.tw.advance(c.heardFor - 2 * a.tw.dt);
    EXPECT_TRUE(s.isPlaying());
    a.tw.advance(3 * a.tw.dt);
    EXPECT_FALSE(s.isPlaying());
  }
}

TEST_F(AudioSourceTest, PitchChangesWhilePlayingTakeEffect) {
  AudioSource& s = a.source(second);
  s.play();
  a.tw.advance(0.25);
  s.pitch = 2.0f;  // the ship's engine speeds up with the ship
  a.tw.advance(0.25);
  // A quarter second at pitch 1 and another at pitch 2 give 0.25 + 0.5 = 0.75 s of clip.
  EXPECT_NEAR(s.time(), 0.75, 1e-6);
}

TEST_F(AudioSourceTest, OneShotsOverlapLeaveTheClipAloneAndStopWithTheSource) {
  AudioSource& s = a.source(second);
  auto tick = sine(2000.0, 0.1);
  s.playOneShot(tick);
  s.playOneShot(tick);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.clip.get(), second.get());
  EXPECT_EQ(s.time(), 0.0);  // clip itself is not playing
  // 0.15 s outlasts both 0.1 s ticks, and with the clip itself never started, nothing is left
  // playing.
  a.tw.advance(0.15);
  EXPECT_FALSE(s.isPlaying());

  s.play();
  s.playOneShot(tick);
  a.tw.advance(0.15);
  EXPECT_TRUE(s.isPlaying());  // the clip goes on after the one-shot ended
  s.playOneShot(tick);
  // One stop() ends the clip and the running one-shot together; otherwise isPlaying() would stay
  // true for the tick.
  s.stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotOfNothingIsIgnored) {
  AudioSource& s = a.source(second);
  // Both overloads are tried, the one taking a shared pointer and the one taking an asset
  // reference.
  s.playOneShot(std::shared_ptr<engine::AudioClip>());
  s.playOneShot(engine::AssetRef<engine::AudioClip>());
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, GlobalPauseHoldsEverySoundAndPlaysAreHeldToo) {
  AudioSource& music = a.source(second, "Music");
  AudioSource& late = a.source(second, "Late");
  music.play();
  music.playOneShot(sine(1000.0, 0.2));
  a.tw.advance(0.25);
  a.audio->setPaused(true);  // level complete: "pause all audio"
  EXPECT_TRUE(a.audio->paused());
  // A play() during the global pause is accepted: the source counts as playing at once but stays
  // at 0 until the pause ends.
  late.play();
  // The wait is three times the clip's length, so any time leaking through the pause would finish
  // both sounds.
  a.tw.advance(3.0);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_NEAR(music.time(), 0.25, 1e-6);
  EXPECT_TRUE(late.isPlaying());
  EXPECT_EQ(late.time(), 0.0);

  a.audio->setPaused(false);  // next scene: "un-pause all audio"
  a.tw.advance(0.5);
  EXPECT_NEAR(music.time(), 0.75, 1e-6);
  EXPECT_NEAR(late.time(), 0.5, 1e-6);
}

TEST_F(AudioSourceTest, FocusLossHoldsAudioAndRegainingItKeepsTheGamesPause) {
  AudioSource& s = a.source(second);
  s.play();
  a.audio->onFocusChanged(false);
  a.tw.advance(0.5);
  EXPECT_EQ(s.time(), 0.0);
  a.audio->onFocusChanged(true);
  a.tw.advance(0.25);
  EXPECT_NEAR(s.time(), 0.25, 1e-6);

  a.audio->setPaused(true);
  a.audio->onFocusChanged(false);
  a.audio->onFocusChanged(true);
  // Focus and the game's pause are separate reasons for silence. Regaining focus lifts only its
  // own, so the pause set before it was lost still holds.
  EXPECT_TRUE(a.audio->silenced());
  a.tw.advance(0.25);
  EXPECT_NEAR(s.time(), 0.25, 1e-6);
}

TEST_F(AudioSourceTest, LocalPauseHoldsOnlyThatSource) {
  AudioSource& s = a.source(second, "A");
  AudioSource& other = a.source(second, "B");
  s.play();
  other.play();
  s.pause();
  // A locally paused source reports that it is not playing, unlike one held by the global pause,
  // which still does.
  EXPECT_FALSE(s.isPlaying());
  a.tw.advance(0.25);
  s.unPause();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0);
  EXPECT_NEAR(other.time(), 0.25, 1e-6);
}

TEST_F(AudioSourceTest, InactiveOrDisabledSourcesPlayNothing) {
  AudioSource& s = a.source(second);
  // Left on, this could start the source when the object is made active again below, and the check
  // of the disabled source would then fail for the wrong reason.
  s.playOnAwake = false;
  s.gameObject().setActive(false);
  s.play();
  s.playOneShot(second);
  EXPECT_FALSE(s.isPlaying());

  s.gameObject().setActive(true);
  s.setEnabled(false);
  s.play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingStopsAndReactivatingRestartsWithPlayOnAwake) {
  AudioSource& s = a.source(second);
  s.loop = true;
  s.play();
  a.tw.advance(0.5);
  s.gameObject().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  // Deactivating also takes the source off the system's list, so the system no longer counts it.
  EXPECT_EQ(a.audio->sourceCount(), 0u);

  // This has to be set before the object is activated, as activation is what starts the source. It
  // starts from 0, not from the 0.5 s it had reached.
  s.playOnAwake = true;
  s.gameObject().setActive(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsASourceBuiltInABatch) {
  auto& go = [&]() -> engine::GameObject& {
    // The batch lasts until the lambda returns and holds back the start-up calls until then, so
    // the source wakes with its clip and loop already set. Without it the source would wake inside
    // addComponent, before it had a clip.
    engine::World::LifecycleBatch batch(a.tw.world);  // as the scene loader assembles objects
    auto& obj = a.tw.world.createObject("Hum");
    auto* s = obj.addComponent<AudioSource>();
    s->clip = {"hum", second};
    s->loop = true;
    return obj;
  }();
  EXPECT_TRUE(go.getComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceUnregistersIt) {
  AudioSource& s = a.source(second);
  s.play();
  a.tw.world.destroy(s.gameObject());
  a.tw.step();
  EXPECT_EQ(a.audio->sourceCount(), 0u);
  // A further frame runs after the source is gone, to show that the system no longer reaches for
  // it.
  a.tw.step();
}

TEST_F(AudioSourceTest, ACopyKeepsTheSettingsButStartsSilent) {
  AudioSource& s = a.source(second);
  s.volume = 0.25f;
  s.pitch = 1.5f;
  // With this off the copy has no reason to start by itself, so its silence shows that the play
  // state was not copied from the playing original.
  s.playOnAwake = false;
  s.play();
  auto& copy = a.tw.world.instantiate(s.gameObject());
  auto* c = copy.getComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->volume, 0.25f);
  EXPECT_EQ(c->pitch, 1.5f);
  EXPECT_EQ(c->clip.get(), second.get());
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(a.audio->sourceCount(), 2u);
}

TEST_F(AudioSourceTest, WithoutAnAudioSystemAPlayedSourceJustStaysPlaying) {
  testing_support::TestWorld bare;
  auto* s = bare.world.createObject("Speaker").addComponent<AudioSource>();
  s->clip = {"sine", second};
  s->play();
  // It is the audio system that moves a source's time on. With none in this world, a 1 s clip is
  // still playing after 2 s.
  bare.advance(2.0);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, TheNewestActiveListenerIsTheEars) {
  auto& cam1 = a.tw.world.createObject("Camera1");
  auto* l1 = cam1.addComponent<engine::AudioListener>();
  auto& cam2 = a.tw.world.createObject("Camera2");
  auto* l2 = cam2.addComponent<engine::AudioListener>();
  EXPECT_EQ(a.audio->activeListener(), l2);
  // Switching off the newest listener hands the ears back to the older one, and switching it on
  // again takes them back.
  cam2.setActive(false);
  EXPECT_EQ(a.audio->activeListener(), l1);
  cam2.setActive(true);
  EXPECT_EQ(a.audio->activeListener(), l2);
  a.tw.world.destroy(cam2);
  a.tw.step();
  EXPECT_EQ(a.audio->activeListener(), l1);
}

TEST_F(AudioSourceTest, VolumesAreClamped) {
  a.audio->setMasterVolume(1.5f);
  a.audio->setCategoryVolume(engine::AudioCategory::Music, -1.0f);
  EXPECT_EQ(a.audio->masterVolume(), 1.0f);
  EXPECT_EQ(a.audio->categoryVolume(engine::AudioCategory::Music), 0.0f);
  // Volumes are held to the range 0 to 1, and setting one category leaves the other as it was.
  EXPECT_EQ(a.audio->categoryVolume(engine::AudioCategory::Effects), 1.0f);
}

TEST(AudioTypes, SceneFilesCanSetEveryFieldAndCallThePlayControls) {
  // A registry of the test's own shows that registerAudioTypes alone supplies all that is looked
  // up below.
  engine::TypeRegistry r;
  engine::registerAudioTypes(r);
  const engine::TypeInfo* src = r.find("AudioSource");
  ASSERT_NE(src, nullptr);
  for (const char* f : {"clip", "loop", "volume", "pitch", "playOnAwake", "category", "spatial", "minDistance",
                        "maxDistance"}) {
    EXPECT_NE(src->findField(f), nullptr) << f;
  }
  EXPECT_EQ(src->findField("clip")->type.assetKind, "audio");
  ASSERT_NE(r.enumInfo(typeid(engine::AudioCategory)), nullptr);
  EXPECT_EQ(r.enumInfo(typeid(engine::AudioCategory))->valueOf("Music"), 1);
  EXPECT_NE(r.find("AudioListener"), nullptr);

  AudioWorld a;
  AudioSource& s = a.source(sine(440.0, 1.0));
  s.playOnAwake = false;
  // The method is found by name and called with no arguments, and it acts on the live source just
  // as a direct play() would.
  src->findMethod("play")->call(s, {});
  EXPECT_TRUE(s.isPlaying());
  src->findMethod("stop")->call(s, {});
  EXPECT_FALSE(s.isPlaying());
}

}  // namespace

namespace audio_test {
namespace {

// The pause, the focus and the volumes belong to one world's audio: a new world starts unpaused
// at full volume whatever the last one was left at.
TEST(AudioSystemState, EachWorldStartsUnpausedAtFullVolume) {
  {
    // The inner block destroys the first world before the next is built, so any setting that
    // survived would have to be stored outside the world.
    AudioWorld first;
    first.audio->setPaused(true);
    first.audio->onFocusChanged(false);
    first.audio->setMasterVolume(0.2f);
    first.audio->setCategoryVolume(engine::AudioCategory::Music, 0.1f);
  }
  AudioWorld next;
  // Either the old pause or the old focus loss would make this true, so one check covers both.
  EXPECT_FALSE(next.audio->silenced());
  EXPECT_EQ(next.audio->masterVolume(), 1.0f);
  EXPECT_EQ(next.audio->categoryVolume(engine::AudioCategory::Music), 1.0f);
}

}  // namespace
}  // namespace audio_test
