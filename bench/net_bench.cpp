// Network and feed costs on the main thread: polling with transfers in flight, reading feeds
// (and refusing a hostile one), decoding thumbnails.
#include "ads/promo/feed_reader.h"
#include "engine/net/http_client.h"
#include "engine/image/png_decoder.h"
#include "tools/feed_server/feed_server.h"

#include <benchmark/benchmark.h>

namespace {

// One frame's poll while `n` fetches wait on a server that never answers.
void BM_PollWithStalledFetches(benchmark::State& state) {
  feed_server::FeedServer server;
  server.setFault(feed_server::Fault::NeverAnswers);
  server.start();
  engine::HttpClient client;
  std::vector<engine::FetchHandle> fetches;
  for (int i = 0; i < state.range(0); ++i) fetches.push_back(client.fetchText(server.url("/Int_Feat_Google.xml")));
  client.poll();
  for (auto _ : state) client.poll();
  fetches.clear();
  client.poll();
  server.stop();
}
BENCHMARK(BM_PollWithStalledFetches)->Arg(0)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

std::string feedOf(int games) {
  std::vector<feed_server::Game> list;
  for (int i = 1; i <= games; ++i) {
    list.push_back({i, "Game " + std::to_string(i), "/thumbs/1.png", "https://games.example.org/" + std::to_string(i),
                    "org.example.g" + std::to_string(i), "true"});
  }
  return feed_server::makeFeed(games, list);
}

void BM_FeedParse(benchmark::State& state) {
  const std::string text = feedOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ads::FeedDocument::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FeedParse)->Arg(3)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The worst a feed can be within the text cap: nesting as deep as the bytes allow.
void BM_FeedRefuseDeepNesting(benchmark::State& state) {
  std::string text = "<games>";
  const int depth = static_cast<int>(engine::FetchLimits{}.maxTextBytes / 7) - 4;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  text += "</games>";
  for (auto _ : state) benchmark::DoNotOptimize(ads::FeedDocument::parse(text));
}
BENCHMARK(BM_FeedRefuseDeepNesting)->Unit(benchmark::kMillisecond);

void BM_PngDecode(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string png = feed_server::makePng(side, side, 0x336699FFu);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  }
}
BENCHMARK(BM_PngDecode)->Arg(64)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
