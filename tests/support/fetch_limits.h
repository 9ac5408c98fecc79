#pragma once
// Fetch limits for tests against a loopback server: short enough that the slow, stalled and
// trickling faults end in seconds, long enough that a loaded machine still finishes good answers.

#include "engine/net/http_client.h"

namespace testing_support {

inline engine::FetchLimits shortFetchLimits() {
  engine::FetchLimits l;
  l.connectTimeoutMs = 2000;
  l.totalTimeoutMs = 6000;
  l.lowSpeedBytesPerSecond = 100;
  l.lowSpeedSeconds = 1;
  l.maxRedirects = 3;
  return l;
}

}  // namespace testing_support
