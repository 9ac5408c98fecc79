/*
 * Turns SIGINT and SIGTERM into one atomic flag for the program to poll; the test pause polls it
 * too.
 */
#include "app/stop_signals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace app {
namespace {

std::atomic<bool> gStopSignal{false};

extern "C" void onStopSignal(int) { gStopSignal.store(true); }

}  // namespace

void catchStopSignals() {
  // Zeroed flags leave SA_RESTART off, so signals can interrupt blocking calls with EINTR.
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool stopRequested() { return gStopSignal.load(); }

void pauseAtForTests(const char* point) {
  const char* request = std::getenv("RC_PAUSE_AT");
  if (!request) return;
  const std::string text = request;
  const std::string prefix = std::string(point) + ":";
  // For point main, main:/tmp/f yields /tmp/f; a bare main: is ignored.
  if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return;
  // The temporary stream closes at the end of this statement, before the wait starts.
  std::ofstream(text.substr(prefix.size())) << point << "\n";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!stopRequested() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace app
