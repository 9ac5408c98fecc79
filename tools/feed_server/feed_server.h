#pragma once
// A small HTTP server on loopback that plays the maker's content endpoints: the cross-promotion
// feed, the ad-switch document and the thumbnails they point at. It can misbehave on purpose
// (slow, truncated, huge, not XML, redirects elsewhere, never answering, …) so the game and
// its tests can be tried against every kind of bad server. Used by the feed_server tool and,
// in-process, by the network tests.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace feed_server {

enum class Fault {
  None,
  Slow,          ///< answers normally after slowMs
  Truncated,     ///< promises the whole body, sends half, hangs up
  Huge,          ///< 10 MiB with a length header
  HugeChunked,   ///< 10 MiB chunked, no length
  NotXml,
  WrongRoot,
  TwoRoots,
  DeepNesting,   ///< elements nested deepNesting levels deep
  BadIds,        ///< game ids that are not 16-bit numbers
  RedirectFile,  ///< 302 to a file: URL
  RedirectFtp,   ///< 302 to an ftp: URL
  RedirectLoop,  ///< 302 to itself
  Moved,         ///< 302 to the sample feed on this server (a redirect a client should follow)
  NotFound,
  NeverAnswers,  ///< reads the request, then says nothing until stopped
  Trickle,       ///< one byte a second
  GzipBomb,      ///< a small gzip body that inflates to 64 MiB
  EmptyBody,
  HtmlImage,     ///< an HTML page labelled as a PNG
  HugePng,       ///< a PNG header claiming 65535 x 65535 pixels
  NotPng,        ///< a GIF
};

/// Fault by its command-line name ("slow", "not-xml", …).
std::optional<Fault> faultByName(std::string_view name);
std::vector<std::string> faultNames();

/// A solid-colour RGBA PNG file (thumbnails, tests).
std::string makePng(int width, int height, std::uint32_t rgba);

struct Game {
  int id = 0;
  std::string promoText;
  std::string thumbPath;  ///< on this server, e.g. "/thumbs/1.png"
  std::string link;
  std::string bundleId;
  std::string adsEnabled = "true";
};

/// A feed document; "{base}" in any text is replaced by the server's base URL when served.
std::string makeFeed(int count, const std::vector<Game>& games);
/// The three sample games served by default.
std::vector<Game> sampleGames();
/// The ad-switch document: the sample games and, fourth, this app's entry with its ad switch.
std::string makeAdSwitch(const std::string& bundleId = "org.rebuildcity.game", bool adsEnabled = true);

class FeedServer {
 public:
  FeedServer();
  ~FeedServer();
  FeedServer(const FeedServer&) = delete;
  FeedServer& operator=(const FeedServer&) = delete;

  /// Listens on host:port (port 0 picks a free one) in a background thread.
  bool start(const std::string& host = "127.0.0.1", int port = 0);
  void stop();
  int port() const { return port_; }
  std::string base() const;
  std::string url(std::string_view path) const { return base() + std::string(path); }

  /// Serves a body at a path ("{base}" is expanded).
  void setBody(const std::string& path, std::string body, std::string contentType = "text/xml");
  /// A fault for one path, or for every path when path is empty.
  void setFault(Fault fault, const std::string& path = {});
  void setSlowMs(int ms) { slowMs_ = ms; }
  void setDeepNesting(int depth) { deepNesting_ = depth; }
  /// Requests answered (or begun) at a path.
  int hits(const std::string& path) const;

  static constexpr const char* kFeedGoogle = "/Int_Feat_Google.xml";
  static constexpr const char* kFeedApple = "/Int_Feat_Apple.xml";
  static constexpr const char* kAdSwitch = "/Ads_iOS.xml";
  /// `moved` redirects PATH to kMovedPrefix + PATH, which serves PATH's document without faults.
  static constexpr std::string_view kMovedPrefix = "/moved";

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> slowMs_{2000};
  std::atomic<int> deepNesting_{1000000};
};

}  // namespace feed_server
