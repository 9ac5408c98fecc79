// The feed server's faults do what its README says, so the tests and players that use them
// are trying what they think they try.
#include "tools/feed_server/feed_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace {

using feed_server::Fault;
using feed_server::FeedServer;

TEST(FeedServerFaults, MovedOnEveryPathEndsInTheDocumentNotALoop) {
  FeedServer server;
  ASSERT_TRUE(server.start());
  // The empty path puts the fault on every path.
  server.setFault(Fault::Moved, "");
  httplib::Client client(server.base());
  for (const std::string& path : {std::string(FeedServer::kFeedGoogle), std::string(FeedServer::kAdSwitch), std::string("/thumbs/1.png")}) {
    SCOPED_TRACE(path);
    auto first = client.Get(path);
    ASSERT_TRUE(first);
    // Accepts any 3xx status, for example 302 / 100 = 3.
    EXPECT_EQ(first->status / 100, 3);
    const std::string location = first->get_header_value("Location");
    EXPECT_NE(location, server.url(path)) << "a redirect to itself";
    // Following is on for this one request only; the next path's first Get must see the bare
    // redirect again.
    client.set_follow_location(true);
    auto followed = client.Get(path);
    client.set_follow_location(false);
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->status, 200);
    EXPECT_FALSE(followed->body.empty());
  }
  // Asks for the moved address directly, without a redirect, although the fault still covers every
  // path.
  auto feed = httplib::Client(server.base()).Get(std::string(FeedServer::kMovedPrefix) + FeedServer::kFeedGoogle);
  ASSERT_TRUE(feed);
  EXPECT_NE(feed->body.find("<games>"), std::string::npos);
  // The {base} placeholder must have been replaced by the server's address under the moved prefix
  // too.
  EXPECT_EQ(feed->body.find("{base}"), std::string::npos);
}

TEST(FeedServerFaults, TruncatedSendsHalfOfTheRealDocument) {
  FeedServer server;
  ASSERT_TRUE(server.start());
  server.setFault(Fault::Truncated, FeedServer::kFeedGoogle);
  httplib::Client client(server.base());
  std::string received;
  // The bytes are collected as they arrive, because a request that fails returns no response to
  // read them from.
  auto r = client.Get(FeedServer::kFeedGoogle, [&](const char* data, std::size_t n) {
    received.append(data, n);
    return true;
  });
  EXPECT_FALSE(r) << "the answer ends early";
  EXPECT_NE(received.find("<games>"), std::string::npos) << received;
  // Shows that the placeholder is filled in before the document is cut in half.
  EXPECT_EQ(received.find("{base}"), std::string::npos) << received;
}

}  // namespace
