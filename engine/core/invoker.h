#pragma once
// Delayed calls of a component's registered method by name, on game time
// (invoke, invokeRepeating, cancelInvoke). Like routines they belong to their component and are
// dropped when its object becomes inactive in the hierarchy or is destroyed.

#include "engine/core/type_registry.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;

class Invoker {
 public:
  /// Returns false (and logs) if the component's type has no method of that name.
  bool schedule(Behaviour& owner, std::string_view method, double due, double interval);
  void cancel(const Behaviour& owner, std::string_view method);
  void cancelAll(const Behaviour& owner);
  bool pending(const Behaviour& owner, std::string_view method) const;
  /// Calls every method that is due at this game time, each at most once per frame.
  void tick(double now, std::uint64_t frame);
  std::size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    Behaviour* owner = nullptr;
    std::weak_ptr<const void> life;
    const MethodInfo* method = nullptr;
    double due = 0.0;
    double interval = -1.0;  ///< below 0: call once
    std::uint64_t scheduledFrame = 0;
    bool cancelled = false;
  };
  void compact();
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // scheduled while ticking; joins after the walk
  std::uint64_t frame_ = 0;
  bool ticking_ = false;
};

}  // namespace engine
