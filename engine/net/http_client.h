#pragma once
// HTTP fetches of text and pictures for the game, on a single non-blocking transfer engine
// polled once per frame, so no frame ever waits on the network.
//
//   auto fetch = engine::HttpClient::of(world()).fetchText(url);
//   co_await engine::untilDone(fetch);          // the game runs on meanwhile
//   if (!fetch->error().empty()) { engine::Log::info("failed: " + fetch->error()); co_return; }
//   use(fetch->text());
//
// Servers are not trusted: only http and https are spoken (also across redirects, of which
// there are at most a few), slow or silent servers time out, bodies are capped per kind while
// they arrive (compressed and chunked ones too), and pictures are accepted only as PNG with a
// bounded size. Every failure ends the fetch with an error text; none crashes or blocks.

#include "engine/core/world.h"
#include "engine/core/image.h"
#include "engine/image/png_decoder.h"
#include "engine/core/routine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class FetchKind { Text, Image };

/// How far the client trusts a server. The defaults suit the game's feeds and thumbnails.
struct FetchLimits {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  /// A transfer slower than this many bytes per second for lowSpeedSeconds is dropped.
  long lowSpeedBytesPerSecond = 64;
  long lowSpeedSeconds = 10;
  long maxRedirects = 5;
  std::size_t maxTextBytes = 256u << 10;  ///< a feed of a few games is a few kilobytes
  std::size_t maxImageBytes = 4u << 20;
  PngLimits png;
};

/// One fetch. Shared between the client and whoever asked for it; dropping every handle to an
/// unfinished fetch aborts its transfer.
class Fetch {
 public:
  const std::string& url() const { return url_; }
  FetchKind kind() const { return kind_; }
  /// Finished, with or without an error.
  bool done() const { return done_; }
  /// Finished without an error.
  bool succeeded() const { return done_ && error_.empty(); }
  /// 0 to 1. Exactly 1 only once the whole body arrived (and, for pictures, decoded).
  float progress() const;
  /// Why the fetch failed; empty while running and on success.
  const std::string& error() const { return error_; }
  /// The body (text fetches; for pictures the raw file bytes are dropped once decoded).
  const std::string& text() const { return body_; }
  /// The decoded picture of a successful picture fetch, otherwise nullptr.
  const Image* image() const { return image_ ? &*image_ : nullptr; }
  /// The picture, moved out for a texture upload; later calls return nothing.
  std::optional<Image> takeImage() { return std::exchange(image_, std::nullopt); }
  long httpStatus() const { return status_; }
  std::size_t bytesReceived() const { return received_; }

 private:
  friend class HttpClient;
  struct Transfer;
  std::string url_;
  FetchKind kind_ = FetchKind::Text;
  bool done_ = false;
  bool tooLarge_ = false;
  std::string error_;
  std::string body_;
  std::optional<Image> image_;
  long status_ = 0;
  std::size_t received_ = 0;
  double expected_ = -1.0;  ///< Content-Length when the server sent one
  std::size_t cap_ = 0;
};

using FetchHandle = std::shared_ptr<Fetch>;

/// A routine wait that ends when the fetch has finished (or when there is no fetch).
inline WaitUntil untilDone(FetchHandle fetch) {
  return WaitUntil{[f = std::move(fetch)] { return !f || f->done(); }};
}

class HttpClient final : public System {
 public:
  explicit HttpClient(FetchLimits limits = {});
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// The world's client, added to the world's systems on first use. The app adds it at
  /// start-up (installNetModule); adding it lazily is safe from components' callbacks and
  /// routines, not from inside another system's hook.
  static HttpClient& of(World& world);

  FetchHandle fetchText(const std::string& url);
  FetchHandle fetchImage(const std::string& url);

  /// Moves every transfer on without waiting and finishes those that are done. The frame loop
  /// calls it at the start of each frame; tools and tests may call it directly. In lockstep it
  /// waits instead until every fetch in flight has finished (each within its own timeouts).
  void poll();
  /// Lockstep makes a fetch finish in the frame after the one that started it, however fast the
  /// machine or the server: headless scripted runs use it so that they replay log for log.
  /// Played games never use it, so no frame waits on the network.
  void setLockstep(bool on) { lockstep_ = on; }
  /// Asked about every 20 ms while a lockstep poll waits: true ends the wait at once (the run
  /// is quitting: Ctrl+C, SIGTERM), leaving the fetches in flight to finish or be dropped.
  void setLockstepInterrupt(std::function<bool()> stop) { stopWaiting_ = std::move(stop); }
  /// Transfers and picture decodes still in flight.
  std::size_t active() const;

  const FetchLimits& limits() const { return limits_; }
  void setLimits(const FetchLimits& limits) { limits_ = limits; }

  void beginFrame(World&) override { poll(); }

 private:
  struct Impl;
  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* fetch);
  FetchHandle start(const std::string& url, FetchKind kind);
  void pollOnce();
  FetchLimits limits_;
  bool lockstep_ = false;
  std::function<bool()> stopWaiting_;
  std::unique_ptr<Impl> impl_;
};

/// True for an absolute http:// or https:// URL with a host and nothing but printable ASCII
/// (checkUrl's rule, engine/platform/url_opener.h), the only kind the game fetches or hands to
/// the system browser.
bool isWebUrl(std::string_view url);

}  // namespace engine
