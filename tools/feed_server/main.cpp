// feed_server: the maker's content endpoints on loopback, for playing and testing the
// cross-promotion widgets and the ad switch without the internet.
//
//   feed_server --port 8080                          # sample feed, ad switch, thumbnails
//   feed_server --port 8080 --fault slow             # every answer two seconds late
//   feed_server --port 8080 --fault 404 --path /Ads_iOS.xml
//   feed_server --port 8080 --ads-off                # this app's entry says adsEnabled "false"
#include "tools/feed_server/feed_server.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

namespace {
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Serves the cross-promotion feed, the ad-switch document and thumbnails on loopback"};
  int port = 8080;
  std::string faultName = "none";
  std::string path;
  std::string bundleId = "org.rebuildcity.game";
  bool adsOff = false;
  int slowMs = 2000;
  app.add_option("--port", port, "TCP port on 127.0.0.1 (0 picks a free one)");
  std::string names;
  for (const auto& n : feed_server::faultNames()) names += (names.empty() ? "" : ", ") + n;
  app.add_option("--fault", faultName, "How to misbehave: " + names);
  app.add_option("--path", path, "Misbehave only at this path (default: every path)");
  app.add_option("--slow-ms", slowMs, "Delay of the slow fault");
  app.add_option("--bundle-id", bundleId, "Bundle identifier of this app's entry in the ad switch");
  app.add_flag("--ads-off", adsOff, "This app's entry in the ad switch switches ads off");
  CLI11_PARSE(app, argc, argv);

  const auto fault = feed_server::faultByName(faultName);
  if (!fault) {
    std::cerr << "unknown fault '" << faultName << "'; known: " << names << "\n";
    return 2;
  }

  feed_server::FeedServer server;
  server.setBody(feed_server::FeedServer::kAdSwitch, feed_server::makeAdSwitch(bundleId, !adsOff));
  server.setFault(*fault, path);
  server.setSlowMs(slowMs);
  if (!server.start("127.0.0.1", port)) {
    std::cerr << "cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::cout << "feed server on " << server.base() << " (fault: " << faultName << (path.empty() ? "" : " at " + path)
            << ")\n  " << server.url(feed_server::FeedServer::kFeedGoogle) << "\n  "
            << server.url(feed_server::FeedServer::kFeedApple) << "\n  " << server.url(feed_server::FeedServer::kAdSwitch)
            << std::endl;
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.stop();
  return 0;
}
