/*
 * Serves a small game feed, an ad-switch document and thumbnails over HTTP, and spoils the answers
 * on request so that a client can be tried against them. The constructor fills in the sound
 * documents and registers one GET handler for all paths; start binds the port and listens on a
 * thread of its own, and stop ends both. For each request the handler looks up the fault and the
 * document under the mutex that setBody, setFault and hits also take, then answers from its own
 * copy, so tests may change either while the server runs. Documents keep a {base} placeholder
 * until they are sent, because the port is known only after start.
 */
#include "tools/feed_server/feed_server.h"

#include <httplib.h>
#include <png.h>
#include <zlib.h>

#include <chrono>
#include <cstring>

namespace feed_server {
namespace {

struct Named {
  const char* name;
  Fault fault;
};
// Read in both directions, by faultByName and faultNames. A new Fault needs a row here to be
// reachable by name, and a case in the handler's switch to have an effect.
constexpr Named kFaults[] = {
    {"none", Fault::None},
    {"slow", Fault::Slow},
    {"truncated", Fault::Truncated},
    {"huge", Fault::Huge},
    {"huge-chunked", Fault::HugeChunked},
    {"not-xml", Fault::NotXml},
    {"wrong-root", Fault::WrongRoot},
    {"two-roots", Fault::TwoRoots},
    {"deep-nesting", Fault::DeepNesting},
    {"bad-ids", Fault::BadIds},
    {"redirect-file", Fault::RedirectFile},
    {"redirect-ftp", Fault::RedirectFtp},
    {"redirect-loop", Fault::RedirectLoop},
    {"moved", Fault::Moved},
    {"404", Fault::NotFound},
    {"never-answers", Fault::NeverAnswers},
    {"trickle", Fault::Trickle},
    {"gzip-bomb", Fault::GzipBomb},
    {"empty", Fault::EmptyBody},
    {"html-image", Fault::HtmlImage},
    {"huge-png", Fault::HugePng},
    {"not-png", Fault::NotPng},
};

// 10,485,760 bytes, which the handler sends as 160 blocks of 64 KiB.
constexpr std::size_t kHugeBytes = 10u << 20;

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty.
void replaceAll(std::string& s, std::string_view from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// Most significant byte first, as PNG wants its numbers: 65535 becomes 00 00 FF FF.
void appendBigEndian(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFFu));
}

// The length counts the data alone, while the checksum covers the type and the data: a 13-byte
// IHDR states 13 but is summed over 17 bytes. `type` must have at least four characters.
void appendChunk(std::string& out, const char* type, const std::string& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  out += typed;
  appendBigEndian(out, static_cast<std::uint32_t>(
                           crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A header-only PNG that claims an enormous picture: a decoder that trusts it allocates 16 GiB.
std::string hugePngHeader() {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  // 65535 × 65535 pixels at 4 bytes each come to about 17.2 billion bytes, the 16 GiB named above.
  appendBigEndian(ihdr, 65535);
  appendBigEndian(ihdr, 65535);
  // The explicit count keeps the zero bytes; without it the text would end after the second byte.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  appendChunk(png, "IHDR", ihdr);
  appendChunk(png, "IEND", {});
  return png;
}

// 64 MiB of zeros, gzip-compressed to about 64 KiB.
std::string makeGzipBomb() {
  z_stream z{};
  // A window setting of 31 is 15, the largest window, plus 16, which makes zlib write a gzip
  // wrapper to match the Content-Encoding header sent with it.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  // One block of 1 MiB is fed in 64 times, so the 64 MiB never exist in memory at once.
  std::vector<unsigned char> zeros(1u << 20, 0);
  std::string out;
  std::vector<unsigned char> buf(1u << 16);
  for (int i = 0; i < 64; ++i) {
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(zeros.size());
    // Only the last block finishes the stream; finishing sooner would leave the later blocks out.
    const int flush = i == 63 ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled output buffer means deflate may have more to give, so it is called again
    // until it leaves room.
    do {
      z.next_out = buf.data();
      z.avail_out = static_cast<uInt>(buf.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buf.data()), buf.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// Made once per process, before the first request wants it (setFault), so the answer itself
// is immediate.
const std::string& gzipBomb() {
  // A function-local static is initialised once even when several threads arrive together; the
  // others wait for it.
  static const std::string bomb = makeGzipBomb();
  return bomb;
}

// The pointer libpng hands back is the string that makePng registered with png_set_write_fn.
void onPngWrite(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Has to exist although it does nothing: given a null flush function, libpng falls back to its
// own, which treats the pointer as a FILE.
void onPngFlush(png_structp) {}

}  // namespace

// Names must match exactly. "none" gives Fault::None, which is different from the empty result for
// an unknown name.
std::optional<Fault> faultByName(std::string_view name) {
  for (const Named& n : kFaults) {
    if (name == n.name) return n.fault;
  }
  return std::nullopt;
}

std::vector<std::string> faultNames() {
  std::vector<std::string> out;
  for (const Named& n : kFaults) out.emplace_back(n.name);
  return out;
}

// `rgba` holds red in its top byte: 0xE0A030FF gives red 224, green 160, blue 48 and alpha 255.
std::string makePng(int width, int height, std::uint32_t rgba) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so a size it refuses, such as a width of
  // 0, yields an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, onPngWrite, onPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The picture has one colour, so a single row is built and written `height` times.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 4);
  for (int x = 0; x < width; ++x) {
    row[x * 4 + 0] = static_cast<png_byte>(rgba >> 24);
    row[x * 4 + 1] = static_cast<png_byte>(rgba >> 16);
    row[x * 4 + 2] = static_cast<png_byte>(rgba >> 8);
    row[x * 4 + 3] = static_cast<png_byte>(rgba);
  }
  for (int y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// `count` is written as given and need not match the number of games. Texts are inserted
// unescaped, so they must already be valid inside XML.
std::string makeFeed(int count, const std::vector<Game>& games) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n  <count id=\"" + std::to_string(count) + "\"/>\n";
  for (const Game& g : games) {
    xml += "  <game id=\"" + std::to_string(g.id) + "\">\n";
    xml += "    <promoText>" + g.promoText + "</promoText>\n";
    xml += "    <thumbURL>{base}" + g.thumbPath + "</thumbURL>\n";
    xml += "    <Link>" + g.link + "</Link>\n";
    xml += "    <bundleId>" + g.bundleId + "</bundleId>\n";
    xml += "    <adsEnabled>" + g.adsEnabled + "</adsEnabled>\n";
    xml += "  </game>\n";
  }
  xml += "</games>\n";
  return xml;
}

// The thumbnail paths must match the pictures that the FeedServer constructor registers.
std::vector<Game> sampleGames() {
  return {
      {1, "Harbour Tugs", "/thumbs/1.png", "https://games.example.org/store/apps/details?id=org.example.tugs",
       "org.example.tugs", "true"},
      {2, "Rail Yard Rush", "/thumbs/2.png", "https://games.example.org/store/apps/details?id=org.example.railyard",
       "org.example.railyard", "true"},
      {3, "Tower Crane Pro", "/thumbs/3.png", "https://games.example.org/store/apps/details?id=org.example.towercrane",
       "org.example.towercrane", "true"},
  };
}

// The sample games plus a fourth entry for `bundleId`, whose adsEnabled value is the switch. It
// borrows the first thumbnail, so no further picture has to be served.
std::string makeAdSwitch(const std::string& bundleId, bool adsEnabled) {
  std::vector<Game> games = sampleGames();
  games.push_back({4, "Rebuild City", "/thumbs/1.png", "https://games.example.org/store/apps/details?id=" + bundleId,
                   bundleId, adsEnabled ? "true" : "false"});
  return makeFeed(static_cast<int>(games.size()), games);
}

struct FeedServer::Impl {
  httplib::Server server;
  // Guards bodies, faults and hits. `stopping` is atomic instead, because sleeping answers read it
  // without the lock.
  mutable std::mutex mutex;
  struct Body {
    std::string text;
    std::string type;
  };
  std::map<std::string, Body> bodies;
  std::map<std::string, Fault> faults;  // "" is every path
  std::map<std::string, int> hits;
  std::atomic<bool> stopping{false};

  // Sleeps in small steps so stop() never waits long for a stalled answer.
  bool sleepUnlessStopping(int ms) {
    // Rounds up to whole steps, so 30 ms takes two naps of 20. The result is false once the server
    // is stopping, which tells the caller to give up.
    for (int waited = 0; waited < ms; waited += 20) {
      if (stopping) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !stopping;
  }
};

FeedServer::FeedServer() : impl_(std::make_unique<Impl>()) {
  const std::string feed = makeFeed(3, sampleGames());
  setBody(kFeedGoogle, feed);
  setBody(kFeedApple, feed);
  setBody(kAdSwitch, makeAdSwitch());
  setBody("/thumbs/1.png", makePng(64, 64, 0xE0A030FFu), "image/png");
  setBody("/thumbs/2.png", makePng(64, 64, 0x3070C0FFu), "image/png");
  setBody("/thumbs/3.png", makePng(64, 64, 0x40A050FFu), "image/png");

  Impl& m = *impl_;
  // One request per connection, so an idle client does not keep a server thread occupied between
  // requests.
  m.server.set_keep_alive_max_count(1);
  m.server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    Impl& m = *impl_;
    Fault fault = Fault::None;
    std::optional<Impl::Body> body;
    // Where `moved` sends a client: the same document under kMovedPrefix, never faulted, so a
    // fault on every path still ends in a good answer.
    const bool movedHere = req.path.starts_with(std::string(kMovedPrefix) + "/");
    // Both addresses share one document and one hit count: a client that follows `moved` for
    // /thumbs/1.png raises that path's hits by 2.
    const std::string path = movedHere ? req.path.substr(kMovedPrefix.size()) : req.path;
    bool hasBody = false;
    {
      // The lock ends with this block, before any answer is made; otherwise a stalled answer would
      // also block setFault and hits.
      std::lock_guard lock(m.mutex);
      ++m.hits[path];
      if (!movedHere) {
        // A fault set for the exact path wins over the one set for every path.
        if (auto it = m.faults.find(path); it != m.faults.end()) fault = it->second;
        else if (auto all = m.faults.find(""); all != m.faults.end()) fault = all->second;
      }
      if (auto it = m.bodies.find(path); it != m.bodies.end()) body = it->second;
      hasBody = body.has_value();
    }
    // Documents name their pictures by the server's own address.
    if (body) replaceAll(body->text, "{base}", base());
    auto send = [&](std::string text, const char* type) { res.set_content(std::move(text), type); };
    // None and Slow leave the switch by break and go on to the real document below; every other
    // case answers by itself and returns.
    switch (fault) {
      case Fault::None:
        break;
      case Fault::Slow:
        if (!m.sleepUnlessStopping(slowMs_)) return;
        break;
      case Fault::Truncated: {
        // Shared with the provider, which runs after this handler has returned and its locals are
        // gone. The full size is promised but only half is sent: of the 4096 filler bytes, 2048.
        auto text = std::make_shared<std::string>(body ? body->text : std::string(4096, 'x'));
        res.set_content_provider(text->size(), "text/xml", [text](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          if (offset > 0) return false;  // hang up after the first half
          sink.write(text->data(), text->size() / 2);
          return true;
        });
        return;
      }
      case Fault::Huge:
      case Fault::HugeChunked: {
        auto block = std::make_shared<std::string>(64 * 1024, ' ');
        // Serves both variants. Huge announces the length up front, whereas HugeChunked names
        // none, so a client learns the size only by counting what arrives.
        auto provider = [block](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= kHugeBytes) {
            sink.done();
            return true;
          }
          return sink.write(block->data(), std::min(block->size(), kHugeBytes - offset));
        };
        if (fault == Fault::Huge) {
          res.set_content_provider(kHugeBytes, "application/octet-stream",
                                   [provider](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     return provider(offset, sink);
                                   });
        } else {
          res.set_chunked_content_provider("application/octet-stream", provider);
        }
        return;
      }
      case Fault::NotXml:
        return send("this is { not xml at all", "text/xml");
      case Fault::WrongRoot:
        return send("<feed><count id=\"1\"/><game id=\"1\"><bundleId>x</bundleId></game></feed>", "text/xml");
      case Fault::TwoRoots:
        return send("<games><count id=\"1\"/></games><games><count id=\"2\"/></games>", "text/xml");
      case Fault::DeepNesting: {
        const int depth = deepNesting_;
        // Doubles the text while it fits, then tops it up from its own start. For "<a>" five
        // times, 15 characters, it grows 3, 6, 12 and then adds 3. A count of zero or less gives
        // an empty string.
        auto repeat = [](std::string_view unit, int n) {
          std::string out;
          if (n <= 0) return out;
          out.reserve(unit.size() * static_cast<std::size_t>(n));
          out.append(unit);
          while (out.size() * 2 <= unit.size() * static_cast<std::size_t>(n)) out.append(out);
          out.append(out, 0, unit.size() * static_cast<std::size_t>(n) - out.size());
          return out;
        };
        std::string xml = "<games>" + repeat("<a>", depth) + repeat("</a>", depth) + "</games>";
        return send(std::move(xml), "application/octet-stream");
      }
      case Fault::BadIds:
        return send("<games><count id=\"3\"/><game id=\"40000\"><bundleId>a</bundleId></game>"
                    "<game id=\"1x\"><bundleId>b</bundleId></game></games>",
                    "text/xml");
      case Fault::RedirectFile:
        res.set_redirect("file:///etc/passwd");
        return;
      case Fault::RedirectFtp:
        res.set_redirect("ftp://127.0.0.1/feed.xml");
        return;
      case Fault::RedirectLoop:
        // Sends the client back to the path it asked for, so only the client's own redirect limit
        // ends the chase.
        res.set_redirect(req.path);
        return;
      case Fault::Moved:
        // A path with no document of its own moved to the sample feed.
        res.set_redirect(url(std::string(kMovedPrefix) + (hasBody ? path : std::string(kFeedGoogle))));
        return;
      case Fault::NotFound:
        res.status = 404;
        return send("<html><body>Not Found</body></html>", "text/html");
      case Fault::NeverAnswers:
        // Holds the request for up to 10 minutes, or until stop() is called.
        m.sleepUnlessStopping(600000);
        return;
      // One byte a second, so even the 1024 filler bytes would take about 17 minutes. `offset` is
      // the number of bytes already sent and picks the next one.
      case Fault::Trickle: {
        auto text = std::make_shared<std::string>(body ? body->text : std::string(1024, 'x'));
        Impl* impl = &m;
        res.set_chunked_content_provider("text/xml", [text, impl](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= text->size()) {
            sink.done();
            return true;
          }
          if (!impl->sleepUnlessStopping(1000)) return false;
          return sink.write(text->data() + offset, 1);
        });
        return;
      }
      case Fault::GzipBomb:
        // The body is already compressed; this header is what makes a client unpack it.
        res.set_header("Content-Encoding", "gzip");
        return send(gzipBomb(), "application/octet-stream");
      case Fault::EmptyBody:
        return send("", "text/xml");
      case Fault::HtmlImage:
        return send("<html><body>Here is your picture</body></html>", "image/png");
      case Fault::HugePng:
        return send(hugePngHeader(), "image/png");
      case Fault::NotPng:
        // The count of 20 keeps the zero bytes in the middle.
        return send(std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!", 20), "image/png");
    }
    if (!body) {
      res.status = 404;
      return send("not here", "text/plain");
    }
    send(std::move(body->text), body->type.c_str());
  });
}

// The listening thread must be joined before its std::thread member is destroyed, or the program
// would terminate.
FeedServer::~FeedServer() { stop(); }

bool FeedServer::start(const std::string& host, int port) {
  Impl& m = *impl_;
  if (port == 0) {
    // Port 0 lets the system choose a free port, which base() then reports.
    port_ = m.server.bind_to_any_port(host);
    if (port_ <= 0) return false;
  } else {
    if (!m.server.bind_to_port(host, port)) return false;
    port_ = port;
  }
  // Binding happens before the thread starts, so a port already in use is reported to the caller
  // as false.
  thread_ = std::thread([&m] { m.server.listen_after_bind(); });
  // Waits up to 500 × 2 ms, about a second, for the listener to be running.
  for (int i = 0; i < 500 && !m.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

void FeedServer::stop() {
  // Set before the join, so that sleeping answers give up within a step or so; a NeverAnswers
  // request could otherwise hold the join for minutes.
  impl_->stopping = true;
  impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

// Usable only after start has set the port.
std::string FeedServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FeedServer::setBody(const std::string& path, std::string body, std::string contentType) {
  std::lock_guard lock(impl_->mutex);
  impl_->bodies[path] = {std::move(body), std::move(contentType)};
}

void FeedServer::setFault(Fault fault, const std::string& path) {
  // Compressed before the lock is taken, so other requests are not held up meanwhile.
  if (fault == Fault::GzipBomb) gzipBomb();
  std::lock_guard lock(impl_->mutex);
  // None removes the entry instead of storing it, so it cannot exempt one path from a fault set
  // for every path.
  if (fault == Fault::None) impl_->faults.erase(path);
  else impl_->faults[path] = fault;
}

int FeedServer::hits(const std::string& path) const {
  std::lock_guard lock(impl_->mutex);
  // Looks up without inserting; a path that was never requested counts as 0.
  auto it = impl_->hits.find(path);
  return it == impl_->hits.end() ? 0 : it->second;
}

}  // namespace feed_server
