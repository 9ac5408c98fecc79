/*
 * Decides the answer to a load when it starts and delivers it from advance once its latency has
 * passed. Scripted answers come first, then draws from the seeded generator. Callbacks run inside
 * advance and may start new loads, which wait for a later time step.
 */
#include "ads/clients/sim_network.h"

#include <algorithm>

namespace ads::clients {

namespace {
// splitmix64: tiny, well mixed, and the same on every platform (unlike std distributions).
std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t hashName(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}
}  // namespace

// Mixing in the name gives networks with the same seed different sequences. name_ is declared
// before state_, so it is already set when hashed here.
SimNetwork::SimNetwork(std::string name, SimNetworkConfig config, std::uint64_t seed)
    : name_(std::move(name)), config_(config), state_(seed ^ hashName(name_)) {}

// The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1, so a fill rate of
// 1 always fills and 0 never does.
double SimNetwork::uniform() { return static_cast<double>(splitmix(state_) >> 11) * 0x1.0p-53; }

LoadAnswer SimNetwork::nextAnswer() {
  // A scripted answer draws nothing, so the generator later continues where it stood.
  if (!scripted_.empty()) {
    LoadAnswer a = std::move(scripted_.front());
    scripted_.pop_front();
    return a;
  }
  LoadAnswer a;
  a.fill = uniform() < config_.fillRate;
  a.latency = std::max(0.0, config_.latency);
  a.message = "No fill";
  return a;
}

void SimNetwork::startLoad(std::weak_ptr<const void> life, Done done) {
  ++loadsStarted_;
  LoadAnswer a = nextAnswer();
  pending_.push_back(Pending{now_, now_ + std::max(0.0, a.latency), std::move(life), a.fill, std::move(a.message),
                             std::move(done)});
}

void SimNetwork::advance(double now) {
  // A load started during a frame is answered at the earliest on the next one.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A zero-latency load started at 5.0 is due at 5.0, but advance(5.0) leaves it pending; the
    // next later time answers it.
    if (it->due <= now + 1e-9 && now > it->started) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Set before the callbacks, so loads they start are stamped with this frame's time.
  now_ = std::max(now_, now);
  for (Pending& p : due) {
    // Tested just before each call, because an earlier callback in this batch may have destroyed
    // the ad.
    if (p.life.expired()) continue;
    if (p.done) p.done(p.fill, p.message);
  }
}

}  // namespace ads::clients
