/*
 * Calls component methods by name once their due game time arrives, once or repeatedly. schedule
 * resolves the name and queues an entry, tick calls what is due, and the cancel methods only mark
 * entries. compact does the removing, and it is held back while tick walks the list. An owner's
 * invokeCount_ rises when an entry is queued and falls when compact removes it, so marked entries
 * still count until then.
 */
#include "engine/core/invoker.h"

#include "engine/core/component.h"
#include "engine/core/log.h"

#include <algorithm>

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-9;
}

bool Invoker::schedule(Behaviour& owner, std::string_view method, double due, double interval) {
  const TypeInfo* type = owner.typeInfo();
  const MethodInfo* m = type ? registry().findMethod(*type, method) : nullptr;
  if (!m) {
    Log::error("Trying to Invoke method: {}.{} couldn't be called.", owner.typeName(), method);
    return false;
  }
  // frame_ is the frame of the latest tick, so a call scheduled during or after the tick of frame
  // 5 cannot run before frame 6.
  Entry e{&owner, owner.lifeToken(), m, due, interval, frame_, false};
  ++owner.invokeCount_;
  (ticking_ ? added_ : entries_).push_back(std::move(e));
  return true;
}

void Invoker::cancel(const Behaviour& owner, std::string_view method) {
  if (owner.invokeCount_ == 0) return;
  for (auto* list : {&entries_, &added_}) {
    for (Entry& e : *list) {
      if (e.owner == &owner && !e.cancelled && e.method->name == method) e.cancelled = true;
    }
  }
  if (!ticking_) compact();
}

void Invoker::cancelAll(const Behaviour& owner) {
  if (owner.invokeCount_ == 0) return;
  for (auto* list : {&entries_, &added_}) {
    for (Entry& e : *list) {
      if (e.owner == &owner) e.cancelled = true;
    }
  }
  if (!ticking_) compact();
}

bool Invoker::pending(const Behaviour& owner, std::string_view method) const {
  for (const auto* list : {&entries_, &added_}) {
    for (const Entry& e : *list) {
      if (e.owner == &owner && !e.cancelled && !e.life.expired() && e.method->name == method) return true;
    }
  }
  return false;
}

void Invoker::tick(double now, std::uint64_t frame) {
  frame_ = frame;
  ticking_ = true;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Copy what we need: a call may schedule more (into added_), never into entries_.
    Entry& e = entries_[i];
    if (e.cancelled) continue;
    if (e.life.expired()) {
      e.cancelled = true;
      continue;
    }
    if (e.scheduledFrame >= frame || now + kTimeEpsilon < e.due) continue;
    // The entry is updated before the call, so a one-shot method no longer reads as pending inside
    // its own body.
    if (e.interval < 0.0) {
      e.cancelled = true;
    } else {
      // Stepping from the old due time avoids drift: due 1.0 with interval 0.5, called at 2.2,
      // becomes 1.5 and is called again next frame to catch up.
      e.due += e.interval;
    }
    Behaviour* owner = e.owner;
    const MethodInfo* m = e.method;
    m->call(*owner, MethodArg{});
  }
  ticking_ = false;
  compact();
  for (Entry& e : added_) entries_.push_back(std::move(e));
  added_.clear();
}

void Invoker::compact() {
  auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; });
  for (auto it = dead; it != entries_.end(); ++it) {
    // Once the life token has expired the owner pointer may dangle, so its count is left alone.
    if (!it->life.expired()) --it->owner->invokeCount_;
  }
  entries_.erase(dead, entries_.end());
}

}  // namespace engine
