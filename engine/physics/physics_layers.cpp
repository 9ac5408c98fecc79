// The named layers and their collision matrix, and raycast hit accessors.

#include "engine/physics/physics_system.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

#include <cassert>
#include <charconv>

namespace engine {

// --- layers -----------------------------------------------------------------------------

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

/// Entries separated by ';' or new lines, each split at its first run of blanks.
template <class Fn>
bool forEachEntry(std::string_view text, std::string& error, Fn&& fn) {
  std::size_t start = 0;
  // The last entry needs no separator: end becomes text.size(), so start lands one past it and the
  // loop stops. Empty text makes one pass over an empty entry and succeeds.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(";\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (entry.empty()) continue;
    // Only the first run of blanks splits, so "8 Big Rocks" gives "8" and "Big Rocks".
    const std::size_t gap = entry.find_first_of(" \t");
    const std::string_view first = entry.substr(0, gap);
    const std::string_view second = gap == std::string_view::npos ? std::string_view() : trimmed(entry.substr(gap));
    if (second.empty() || !fn(first, second)) {
      error = "'" + std::string(entry) + "'";
      return false;
    }
  }
  return true;
}

// The whole string must be a number in range: "3x", "" and "32" all give -1, which lets
// configure() try the text as a name instead.
int layerNumber(std::string_view s) {
  int value = -1;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && value >= 0 && value < PhysicsLayers::kCount ? value : -1;
}

}  // namespace

// All edits go to a copy, so a bad entry leaves the current layers untouched and only fills error.
// The pairs are looked up in that copy too, so they can use names given in the same call.
bool PhysicsLayers::configure(std::string_view names, std::string_view ignoredPairs, std::string& error) {
  PhysicsLayers next = *this;
  const bool ok = forEachEntry(names, error, [&next](std::string_view number, std::string_view name) {
    const int layer = layerNumber(number);
    if (layer < 0) return false;
    next.names_[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
  }) && forEachEntry(ignoredPairs, error, [&next](std::string_view a, std::string_view b) {
    // A number wins over a name: "4" means layer 4 even if some layer is called "4".
    const int la = layerNumber(a) >= 0 ? layerNumber(a) : next.layerOf(a);
    const int lb = layerNumber(b) >= 0 ? layerNumber(b) : next.layerOf(b);
    if (la < 0 || lb < 0) return false;
    // Pairs are only switched off here; those not listed keep the setting they had.
    next.setCollides(la, lb, false);
    return true;
  });
  if (!ok) return false;
  // The copy's revision rose once per pair, or not at all if only names came. Exactly one step
  // above the old value is stored instead.
  const std::uint64_t revision = revision_ + 1;
  *this = std::move(next);
  revision_ = revision;
  return true;
}

PhysicsLayers::PhysicsLayers() {
  names_[0] = "Default";
  // Row a, bit b says whether a meets b; at first every pair does.
  matrix_.fill(0xFFFFFFFFu);
}

const std::string& PhysicsLayers::name(int layer) const {
  static const std::string kNone;
  return layer >= 0 && layer < kCount ? names_[static_cast<std::size_t>(layer)] : kNone;
}

void PhysicsLayers::setName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    Log::error("Physics layer {} does not exist (0 to 31)", layer);
    return;
  }
  names_[static_cast<std::size_t>(layer)] = std::move(name);
}

int PhysicsLayers::layerOf(std::string_view name) const {
  // Unnamed layers hold an empty string, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

LayerMask PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
  LayerMask m{0u};
  for (std::string_view n : names) {
    const int l = layerOf(n);
    if (l < 0) {
      Log::error("Physics layer '{}' is not defined", n);
      continue;
    }
    m.bits |= 1u << l;
  }
  return m;
}

bool PhysicsLayers::collides(int a, int b) const {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
  return (matrix_[static_cast<std::size_t>(a)] >> b) & 1u;
}

// Both rows are written to keep the matrix symmetric: switching off 3 and 5 clears bit 5 of row 3
// and bit 3 of row 5.
void PhysicsLayers::setCollides(int a, int b, bool collide) {
  if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
  auto set = [&](int x, int y) {
    auto& row = matrix_[static_cast<std::size_t>(x)];
    row = collide ? (row | (1u << y)) : (row & ~(1u << y));
  };
  set(a, b);
  set(b, a);
  // flush() compares this number with the one it last applied to decide whether filters need
  // refreshing.
  ++revision_;
}

LayerMask PhysicsLayers::collisionMask(int layer) const {
  if (layer < 0 || layer >= kCount) return LayerMask{0u};
  return LayerMask{matrix_[static_cast<std::size_t>(layer)]};
}

// --- hits ---------------------------------------------------------------------------------

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject& RaycastHit::gameObject() const {
  assert(collider);
  return collider->gameObject();
}

}  // namespace engine
