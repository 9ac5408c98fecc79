#pragma once
// An event of a simulated ad network client: handlers subscribe under a key (the subscriber).
// Subscribing again under the same key replaces the earlier handler, so an adapter that
// subscribes on every request still hears each event once.

#include <functional>
#include <utility>
#include <vector>

namespace ads::clients {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void subscribe(const void* key, Handler handler) {
    for (auto& [k, h] : handlers_) {
      if (k == key) {
        h = std::move(handler);
        return;
      }
    }
    handlers_.emplace_back(key, std::move(handler));
  }
  void unsubscribe(const void* key) {
    std::erase_if(handlers_, [key](const auto& e) { return e.first == key; });
  }
  std::size_t subscribers() const { return handlers_.size(); }

  /// Calls every handler; a handler may (un)subscribe while this runs.
  void raise(Args... args) const {
    const auto copy = handlers_;
    for (const auto& [k, h] : copy) {
      if (h) h(args...);
    }
  }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

}  // namespace ads::clients
