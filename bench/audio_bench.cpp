// Audio per frame: advancing and syncing many sources, headless and through the loopback
// mixer, and decoding the longest of the game's sounds.
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

std::shared_ptr<engine::AudioClip> tone() {
  std::vector<std::int16_t> s(48000);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(8000.0 * std::sin(0.0576 * static_cast<double>(i)));
  return engine::AudioClip::fromSamples("tone", 48000, 1, std::move(s));
}

void frames(benchmark::State& state, engine::AudioOutput output, bool mix) {
  engine::World world;
  world.createScene("Bench");
  auto& audio = world.addSystem<engine::AudioSystem>(output);
  auto clip = tone();
  for (int i = 0; i < state.range(0); ++i) {
    std::string name = "S";
    name += std::to_string(i);
    auto& go = world.createObject(name);
    go.transform().setPosition({static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10)});
    auto* s = go.addComponent<engine::AudioSource>();
    s->clip = {"tone", clip};
    s->loop = true;
    s->spatial = i % 2 == 0;
    s->volume = 0.01f;
    s->play();
  }
  for (auto _ : state) {
    world.frame(1.0 / 60.0);
    if (mix) benchmark::DoNotOptimize(audio.renderSamples(800));
  }
  state.SetLabel(output == engine::AudioOutput::None ? "frame, no device" : mix ? "frame + 1/60 s mixed" : "frame, device calls only");
}

// What the main thread pays: without a device, with one (a real device mixes on its own
// thread), and with the loopback mixer run on this thread as the tests do.
void BM_AudioFrameHeadless(benchmark::State& state) { frames(state, engine::AudioOutput::None, false); }
void BM_AudioFrameDevice(benchmark::State& state) { frames(state, engine::AudioOutput::Loopback, false); }
void BM_AudioFrameMixed(benchmark::State& state) { frames(state, engine::AudioOutput::Loopback, true); }
BENCHMARK(BM_AudioFrameHeadless)->Arg(16)->Arg(128);
BENCHMARK(BM_AudioFrameDevice)->Arg(16)->Arg(128);
BENCHMARK(BM_AudioFrameMixed)->Arg(16)->Arg(128);

void BM_DecodeMusicLoop(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(engine::AudioClip::loadFile(RC_SOURCE_DIR "/assets/sounds/music_loop.wav", "music", error));
  }
}
BENCHMARK(BM_DecodeMusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
