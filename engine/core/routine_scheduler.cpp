/*
 * Drives coroutines through their waits, frame by frame. start runs a routine to its first wait,
 * and tick resumes each one whose wait is over. Nested routines form a chain of child and parent
 * links, and the innermost one is the one that runs. Stopping only sets a flag; compact destroys
 * the frames once ticking_ is back to 0, because a routine may stop itself or others while it is
 * running.
 */
#include "engine/core/routine_scheduler.h"

#include "engine/core/component.h"

#include <algorithm>

namespace engine {
namespace {
// Waits are measured in double seconds; summing 1/60 can land a hair short of the wake time.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
  // Only the coroutine frames are freed here; the owners and their routineCount_ are not touched.
  for (auto& e : entries_) destroyEntry(*e);
}

Routine::Handle RoutineScheduler::innermost(Routine::Handle h) {
  while (h && h.promise().child) h = h.promise().child;
  return h;
}

void RoutineScheduler::destroyEntry(Entry& e) {
  // Destroy from the innermost nested routine outwards.
  Routine::Handle h = innermost(e.root);
  while (h) {
    // The promise lives inside the coroutine frame, so the parent link must be read before
    // destroy.
    Routine::Handle parent = h.promise().parent;
    h.destroy();
    h = parent;
  }
  e.root = {};
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine, const Clock& now) {
  auto entry = std::make_unique<Entry>();
  entry->root = routine.release();
  if (!entry->root) return {};
  entry->owner = &owner;
  entry->life = owner.lifeToken();
  entry->id = nextId_++;
  // The entry sits behind a unique_ptr, so this reference stays valid when the routine starts
  // others and entries_ grows.
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  // Counted before the first resume, since stopOwnedBy returns early on a zero count and the
  // routine may call it from its own body.
  ++owner.routineCount_;
  const RoutineHandle handle{e.id};
  ++ticking_;
  const bool alive = resume(e, now);
  --ticking_;
  if (!alive || e.stopped) {
    e.stopped = true;
    needsCompact_ = true;
    if (ticking_ == 0) compact();
  }
  return handle;
}

bool RoutineScheduler::resume(Entry& e, const Clock& now) {
  for (;;) {
    Routine::Handle h = innermost(e.root);
    h.resume();
    // The routine was stopped during its own resume. It is suspended again by now, so compact can
    // destroy it later.
    if (e.stopped) return false;
    Routine::Handle inner = innermost(e.root);
    if (inner.done()) {
      Routine::Handle parent = inner.promise().parent;
      if (!parent) return false;  // the root routine ended
      // Unlinked before the destroy, so that innermost finds the parent on the next pass and not a
      // freed frame.
      parent.promise().child = {};
      inner.destroy();
      continue;  // the awaiting routine goes on in the same frame
    }
    if (inner != h && !std::holds_alternative<std::monostate>(inner.promise().wait)) {
      armWait(e, now);
      return true;
    }
    if (inner != h) continue;  // just entered a nested routine: run it to its first wait
    armWait(e, now);
    return true;
  }
}

void RoutineScheduler::armWait(Entry& e, const Clock& now) {
  auto& wait = innermost(e.root).promise().wait;
  e.waitFrame = now.frame;
  // WaitSeconds{2.0} armed at game time 3.0 gives wakeTime 5.0. NextFrame and WaitUntil do not use
  // wakeTime.
  if (auto* w = std::get_if<WaitSeconds>(&wait)) e.wakeTime = now.time + w->seconds;
  if (auto* w = std::get_if<WaitSecondsRealtime>(&wait)) e.wakeTime = now.unscaledTime + w->seconds;
}

bool RoutineScheduler::due(const Entry& e, const Clock& now) const {
  // Tested first, so even a zero or negative wait lasts until a later frame, and a condition is
  // not polled in the frame that armed it.
  if (now.frame <= e.waitFrame) return false;
  auto& wait = innermost(e.root).promise().wait;
  if (std::holds_alternative<WaitSeconds>(wait)) return now.time + kTimeEpsilon >= e.wakeTime;
  if (std::holds_alternative<WaitSecondsRealtime>(wait)) return now.unscaledTime + kTimeEpsilon >= e.wakeTime;
  // An empty condition counts as met, because calling an empty std::function would throw.
  if (auto* w = std::get_if<WaitUntil>(&wait)) return !w->condition || w->condition();
  return true;  // NextFrame, or a bare suspension
}

void RoutineScheduler::tick(const Clock& now) {
  ++ticking_;
  const std::size_t n = entries_.size();  // routines started during the tick wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped) continue;
    if (e.life.expired()) {
      e.stopped = true;
      needsCompact_ = true;
      continue;
    }
    if (!due(e, now)) continue;
    if (!resume(e, now)) {
      e.stopped = true;
      needsCompact_ = true;
    }
  }
  --ticking_;
  if (ticking_ == 0 && needsCompact_) compact();
}

// Ids start at 1, so the id 0 handle that start returns for an empty routine matches nothing.
void RoutineScheduler::stop(RoutineHandle handle) {
  for (auto& e : entries_) {
    if (e->id == handle.id && !e->stopped) {
      e->stopped = true;
      needsCompact_ = true;
    }
  }
  if (ticking_ == 0 && needsCompact_) compact();
}

void RoutineScheduler::stopOwnedBy(const Behaviour& owner) {
  if (owner.routineCount_ == 0) return;
  for (auto& e : entries_) {
    if (e->owner == &owner && !e->stopped) {
      e->stopped = true;
      needsCompact_ = true;
    }
  }
  if (ticking_ == 0 && needsCompact_) compact();
}

void RoutineScheduler::compact() {
  needsCompact_ = false;
  auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
  for (auto it = dead; it != entries_.end(); ++it) {
    Entry& e = **it;
    // routineCount_ is lowered only while the owner's life token holds, since the pointer may
    // dangle after that.
    if (!e.life.expired() && e.owner) --e.owner->routineCount_;
    destroyEntry(e);
  }
  entries_.erase(dead, entries_.end());
}

std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

bool RoutineScheduler::running(RoutineHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->id == handle.id && !e->stopped; });
}

}  // namespace engine
