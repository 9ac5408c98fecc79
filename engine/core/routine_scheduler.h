#pragma once
// Runs the routines of a world. Each routine belongs to a component; it is dropped when the
// component's object is destroyed or becomes inactive in the hierarchy (the world calls
// stopOwnedBy then).

#include "engine/core/routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;

class RoutineScheduler {
 public:
  struct Clock {
    double time = 0.0;          ///< scaled game time
    double unscaledTime = 0.0;
    std::uint64_t frame = 0;
  };

  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  /// Starts a routine and runs it up to its first wait.
  RoutineHandle start(Behaviour& owner, Routine routine, const Clock& now);
  void stop(RoutineHandle handle);
  void stopOwnedBy(const Behaviour& owner);
  /// Resumes every routine whose wait is over.
  void tick(const Clock& now);
  std::size_t count() const;
  bool running(RoutineHandle handle) const;

 private:
  struct Entry {
    Routine::Handle root;
    Behaviour* owner = nullptr;
    std::weak_ptr<const void> life;
    std::uint64_t id = 0;
    std::uint64_t waitFrame = 0;
    double wakeTime = 0.0;
    bool stopped = false;
  };
  /// Resumes the innermost routine; returns false once the root routine has finished.
  bool resume(Entry& e, const Clock& now);
  void armWait(Entry& e, const Clock& now);
  bool due(const Entry& e, const Clock& now) const;
  static Routine::Handle innermost(Routine::Handle h);
  void destroyEntry(Entry& e);
  void compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  int ticking_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine
