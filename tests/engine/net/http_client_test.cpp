// Fetches against a loopback feed server started by each test: the good answers, and a table of
// hostile ones that must each end in an error text without a crash or a stalled frame.
#include "engine/net/http_client.h"
#include "tests/support/fetch_limits.h"
#include "tests/support/test_world.h"
#include "tools/feed_server/feed_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using feed_server::Fault;
using feed_server::FeedServer;
using Clock = std::chrono::steady_clock;

// The longest single poll is kept and not the sum, because one long poll is what a player would
// see as a stalled frame.
struct Waited {
  bool finished = false;
  double longestPollMs = 0.0;
};

// Polls like the frame loop would until the fetch ends (bounded in real time).
Waited pollUntilDone(engine::HttpClient& client, const engine::FetchHandle& f, double maxSeconds = 10.0) {
  Waited w;
  const auto start = Clock::now();
  // The time limit makes a fetch that never ends fail the test instead of hanging it.
  while (!f->done() && std::chrono::duration<double>(Clock::now() - start).count() < maxSeconds) {
    const auto t0 = Clock::now();
    client.poll();
    // The clock runs around poll() alone, so the sleep below is not counted as a stall.
    w.longestPollMs = std::max(w.longestPollMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  w.finished = f->done();
  return w;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()); }
  FeedServer server;
  // Declared after the server and so destroyed first: transfers are dropped while the server is
  // still there. The short limits keep the tests for slow servers short.
  engine::HttpClient client{testing_support::shortFetchLimits()};
};

TEST_F(HttpClientTest, FetchesTextWithFullProgress) {
  auto f = client.fetchText(server.url(FeedServer::kFeedGoogle));
  // Nothing has been polled yet, so the fetch can be neither done nor at full progress.
  EXPECT_FALSE(f->done());
  EXPECT_LT(f->progress(), 1.0f);
  ASSERT_TRUE(pollUntilDone(client, f).finished);
  EXPECT_EQ(f->error(), "");
  EXPECT_TRUE(f->succeeded());
  EXPECT_EQ(f->progress(), 1.0f);
  EXPECT_EQ(f->httpStatus(), 200);
  EXPECT_NE(f->text().find("<games>"), std::string::npos);
  EXPECT_NE(f->text().find(server.base() + "/thumbs/1.png"), std::string::npos);
  // A finished fetch leaves the client although the test still holds its handle.
  EXPECT_EQ(client.active(), 0u);
}

TEST_F(HttpClientTest, InLockstepAFetchFinishesAtTheNextPollHoweverSlowTheServer) {
  server.setSlowMs(300);
  server.setFault(Fault::Slow, FeedServer::kFeedGoogle);
  server.setBody("/pic.png", feed_server::makePng(4, 4, 0x11223344u), "image/png");
  // In lockstep a poll waits for the fetches instead of returning at once, so the frame in which a
  // result arrives does not depend on the network.
  client.setLockstep(true);
  auto text = client.fetchText(server.url(FeedServer::kFeedGoogle));
  auto image = client.fetchImage(server.url("/pic.png"));
  // This single poll has to cover the 300 ms of the slow feed as well as the download and decoding
  // of the picture.
  client.poll();
  EXPECT_TRUE(text->succeeded()) << text->error();
  EXPECT_TRUE(image->succeeded()) << image->error();
  EXPECT_NE(image->image(), nullptr) << "decoded as well";
  EXPECT_EQ(client.active(), 0u);
}

TEST_F(HttpClientTest, FetchesAndDecodesPng) {
  server.setBody("/pic.png", feed_server::makePng(5, 3, 0x11223344u), "image/png");
  auto f = client.fetchImage(server.url("/pic.png"));
  ASSERT_TRUE(pollUntilDone(client, f).finished);
  ASSERT_EQ(f->error(), "");
  ASSERT_NE(f->image(), nullptr);
  EXPECT_EQ(f->image()->width, 5);
  EXPECT_EQ(f->image()->height, 3);
  ASSERT_EQ(f->image()->rgba.size(), 5u * 3u * 4u);
  // The colour's highest byte is red and its lowest is alpha, so the first pixel starts with 0x11
  // and ends with 0x44.
  EXPECT_EQ(f->image()->rgba[0], 0x11);
  EXPECT_EQ(f->image()->rgba[3], 0x44);
  EXPECT_EQ(f->progress(), 1.0f);
}

TEST_F(HttpClientTest, FollowsARedirectToAWebPage) {
  server.setFault(Fault::Moved, "/old_feed.xml");
  auto f = client.fetchText(server.url("/old_feed.xml"));
  ASSERT_TRUE(pollUntilDone(client, f).finished);
  EXPECT_EQ(f->error(), "");
  EXPECT_NE(f->text().find("<games>"), std::string::npos);
  // The request was for the old address, so one hit on the feed shows that the redirect was
  // followed, and followed once.
  EXPECT_EQ(server.hits(FeedServer::kFeedGoogle), 1);
}

struct Hostile {
  const char* name;
  Fault fault;
  engine::FetchKind kind;
  const char* errorContains;  ///< part of the error text
};
// gtest finds this by argument lookup and prints the row's name on a failure instead of its raw
// bytes.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

// Takes the server and client from the fixture and one row of the table as its parameter.
class HostileAnswers : public HttpClientTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileAnswers, EndInAnErrorTextWithoutStallingAFrame) {
  const Hostile& h = GetParam();
  // No path is given, unlike the tests that slow down one address, because the rows ask for either
  // the feed or a picture.
  server.setFault(h.fault);
  const std::string url = server.url(h.kind == engine::FetchKind::Image ? "/thumbs/1.png" : FeedServer::kFeedGoogle);
  auto f = h.kind == engine::FetchKind::Image ? client.fetchImage(url) : client.fetchText(url);
  const Waited w = pollUntilDone(client, f);
  ASSERT_TRUE(w.finished) << h.name;
  EXPECT_FALSE(f->succeeded());
  EXPECT_NE(f->error().find(h.errorContains), std::string::npos) << h.name << ": " << f->error();
  // Progress reaches 1 only on success, so a full bar can be taken to mean that the result is
  // there.
  EXPECT_LT(f->progress(), 1.0f);
  // Nothing that arrived before the failure is handed out, which matters most for the truncated
  // row, where part of the body did come.
  EXPECT_EQ(f->text(), "");
  EXPECT_EQ(f->image(), nullptr);
  // A poll that waited on the server would take a second or more (the low-speed window);
  // polling must stay far below that, even on a loaded machine.
  EXPECT_LT(w.longestPollMs, 500.0) << h.name;
  EXPECT_EQ(client.active(), 0u);
}

// The names become part of the test names, where gtest allows only letters, digits and
// underscores. A chunked answer does not announce its length, so its size limit has to act while
// the data arrives; the row with a length covers the other case.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileAnswers,
    ::testing::Values(
        Hostile{"not_found", Fault::NotFound, engine::FetchKind::Text, "HTTP error 404"},
        Hostile{"truncated", Fault::Truncated, engine::FetchKind::Text, "transfer closed"},
        Hostile{"huge_with_length", Fault::Huge, engine::FetchKind::Text, "too large"},
        Hostile{"huge_chunked", Fault::HugeChunked, engine::FetchKind::Text, "too large"},
        Hostile{"gzip_bomb", Fault::GzipBomb, engine::FetchKind::Text, "too large"},
        Hostile{"trickle", Fault::Trickle, engine::FetchKind::Text, "too slow"},
        Hostile{"never_answers", Fault::NeverAnswers, engine::FetchKind::Text, "too slow"},
        Hostile{"redirect_loop", Fault::RedirectLoop, engine::FetchKind::Text, "redirects"},
        Hostile{"redirect_to_file", Fault::RedirectFile, engine::FetchKind::Text, "file"},
        Hostile{"redirect_to_ftp", Fault::RedirectFtp, engine::FetchKind::Text, "ftp"},
        Hostile{"html_as_image", Fault::HtmlImage, engine::FetchKind::Image, "not a PNG"},
        Hostile{"gif_as_image", Fault::NotPng, engine::FetchKind::Image, "not a PNG"},
        Hostile{"png_claiming_65535_square", Fault::HugePng, engine::FetchKind::Image, "bad PNG image"},
        Hostile{"huge_image", Fault::Huge, engine::FetchKind::Image, "too large"}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, RefusesUrlsThatAreNotWebPages) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "-http://127.0.0.1/",
                          "", "http://", " http://127.0.0.1/", "gopher://127.0.0.1/"}) {
    auto f = client.fetchText(url);
    // Done without a single poll: the URL is refused inside fetchText, before a transfer starts.
    // Callers must be ready for a handle that has already failed.
    EXPECT_TRUE(f->done()) << url;
    EXPECT_NE(f->error().find("unsupported URL"), std::string::npos) << url;
  }
  EXPECT_EQ(client.active(), 0u);
}

TEST(WebUrl, AcceptsOnlyHttpAndHttps) {
  EXPECT_TRUE(engine::isWebUrl("http://a.example/x"));
  // The scheme is matched without regard to case.
  EXPECT_TRUE(engine::isWebUrl("HTTPS://a.example/x?id=1"));
  // "httpx" shows that the scheme is compared as a whole and not by how it starts. Spaces and line
  // breaks are refused inside and at the end too.
  for (const char* url : {"file:///x", "javascript:x", "-https://a", "https://a b", "https://a\n", "mailto:a@b", "httpx://a"}) {
    EXPECT_FALSE(engine::isWebUrl(url)) << url;
  }
}

// A server that accepts the connection (the kernel does, from the listen backlog) and never
// reads or writes.
TEST(HttpClientSilentPeer, TimesOutWithoutStallingFrames) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // The port stays 0, which lets the kernel choose a free one, so parallel test runs do not
  // collide.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  // getsockname reads the size of the buffer from len and then fills in the port the kernel chose,
  // which the URL below needs.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  engine::HttpClient client{testing_support::shortFetchLimits()};
  auto f = client.fetchText("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/Ads_iOS.xml");
  const Waited w = pollUntilDone(client, f);
  ::close(fd);
  ASSERT_TRUE(w.finished);
  // The exact text is left open: what counts is that the fetch ends by itself with some error.
  EXPECT_FALSE(f->error().empty());
  EXPECT_LT(w.longestPollMs, 500.0);
}

TEST_F(HttpClientTest, DroppingEveryHandleAbortsTheTransfer) {
  server.setFault(Fault::NeverAnswers);
  {
    // The block ends the life of the only handle while the server still owes its answer.
    auto f = client.fetchText(server.url(FeedServer::kFeedGoogle));
    client.poll();
    EXPECT_EQ(client.active(), 1u);
  }
  // The client notices the dropped handle in its next poll, so active() may be trusted only after
  // that.
  client.poll();
  EXPECT_EQ(client.active(), 0u);
}

TEST_F(HttpClientTest, SeveralFetchesRunAtOnce) {
  server.setFault(Fault::Slow, FeedServer::kFeedGoogle);
  server.setSlowMs(600);  // below the one-second low-speed window of the test limits
  auto slow = client.fetchText(server.url(FeedServer::kFeedGoogle));
  auto quick = client.fetchText(server.url(FeedServer::kAdSwitch));
  ASSERT_TRUE(pollUntilDone(client, quick).finished);
  EXPECT_TRUE(quick->succeeded());
  // The slow fetch was started first, so it would be done by now if fetches waited for one
  // another.
  EXPECT_FALSE(slow->done());
  ASSERT_TRUE(pollUntilDone(client, slow).finished);
  EXPECT_TRUE(slow->succeeded());
}

// A routine waits for a fetch while the frames go on; the client is the world's system.
class FetchingBehaviour : public engine::Behaviour {
 public:
  std::string url;
  std::string result;
  // Grows by one per frame until the result arrives, which shows that update keeps running while
  // the routine waits.
  int framesWhileWaiting = 0;
  void start() override { startRoutine(run()); }
  void update() override {
    if (result.empty()) ++framesWhileWaiting;
  }
  engine::Routine run() {
    // The handle lives in the routine's own frame across the wait. Without it the client would see
    // no owner left and abort the transfer.
    auto f = engine::HttpClient::of(world()).fetchText(url);
    // Gives control back to the frame loop until the fetch is done, whether it worked or not.
    co_await engine::untilDone(f);
    // A failure also makes the result non-empty, so the waiting loop in the test ends early and
    // its check prints the error.
    result = f->succeeded() ? f->text() : "error: " + f->error();
  }
};

TEST_F(HttpClientTest, ARoutineWaitsForAFetchAcrossFrames) {
  server.setFault(Fault::Slow);
  server.setSlowMs(200);
  testing_support::TestWorld w;
  auto* b = w.world.createObject("Fetcher").addComponent<FetchingBehaviour>();
  // Set after the component is added but before the first step, so start must not run until then,
  // or it would fetch an empty address.
  b->url = server.url(FeedServer::kFeedGoogle);
  const auto start = Clock::now();
  while (b->result.empty() && Clock::now() - start < std::chrono::seconds(10)) {
    w.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_NE(b->result.find("<games>"), std::string::npos) << b->result;
  // The answer takes at least 200 ms and a pass of the loop sleeps only about 2 ms, so 5 frames is
  // a low bar even on a busy machine.
  EXPECT_GT(b->framesWhileWaiting, 5);
  // The test adds no client itself; HttpClient::of put one into the world when the routine asked
  // for it.
  ASSERT_NE(w.world.get<engine::HttpClient>(), nullptr);
}

}  // namespace
