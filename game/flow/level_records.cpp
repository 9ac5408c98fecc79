/*
 * Turns the time left at the end of a level into stars, formats times for display, and merges a
 * result into the key-value store. Times are stored and compared as whole tenths, which toTenths()
 * makes from seconds and formatTenths() prints. record() starts from read(), so a new result is
 * compared only with values already checked for range.
 */
#include "game/flow/level_records.h"

#include "engine/store/key_value_store.h"

#include <algorithm>
#include <cmath>

namespace game {

int starsForTimeLeft(double secondsLeft, double limitSeconds) {
  if (limitSeconds <= 0.0) return 3;
  // Compared as multiples rather than fractions, so exactly half or a quarter keeps its star.
  if (secondsLeft * 2.0 >= limitSeconds) return 3;
  // With a limit of 60 seconds, 30 left gives 3 stars, 15 gives 2 and 14.9 gives 1, since 14.9 * 4
  // is 59.6.
  if (secondsLeft * 4.0 >= limitSeconds) return 2;
  return 1;
}

std::string starsText(int stars) {
  std::string out;
  for (int i = 0; i < 3; ++i) out += i < stars ? "\u2605" : "\u2606";
  return out;
}

std::int32_t toTenths(double seconds) {
  return static_cast<std::int32_t>(std::lround(std::max(0.0, seconds) * 10.0));
}

std::string formatTenths(std::int32_t tenths) {
  tenths = std::max(tenths, 0);
  const std::int32_t seconds = tenths / 10;
  std::string secs = std::to_string(seconds % 60);
  // Pads the seconds to two digits: 54 tenths print as "0:05.4", not "0:5.4".
  if (secs.size() < 2) secs.insert(0, "0");
  return std::to_string(seconds / 60) + ":" + secs + "." + std::to_string(tenths % 10);
}

std::string LevelRecords::starsKey(int level) { return "levelStars" + std::to_string(level); }
std::string LevelRecords::bestKey(int level) { return "levelBest" + std::to_string(level); }

LevelRecord LevelRecords::read(int level) {
  const engine::KeyValueStore& kv = engine::KeyValueStore::current();
  LevelRecord r;
  const std::int32_t stars = kv.getInt(starsKey(level), 0);
  r.stars = stars >= 1 && stars <= 3 ? stars : 0;
  const std::int32_t best = kv.getInt(bestKey(level), 0);
  r.bestTenths = best > 0 ? best : 0;
  return r;
}

LevelRecords::Update LevelRecords::record(int level, std::int32_t stars, std::int32_t tenths) {
  Update u;
  u.before = read(level);
  u.after = u.before;
  engine::KeyValueStore& kv = engine::KeyValueStore::current();
  // At least one star is kept, because a stored 0 means the level was never completed.
  stars = std::clamp(stars, 1, 3);
  if (stars > u.before.stars) {
    u.after.stars = stars;
    kv.setInt(starsKey(level), stars);
  }
  // A time of 0 would read back as no best; a level is never done in under a tenth.
  tenths = std::max(tenths, 1);
  if (u.before.bestTenths == 0 || tenths < u.before.bestTenths) {
    // A first time is stored but does not count as beating a best.
    u.newBest = u.before.bestTenths != 0;
    u.after.bestTenths = tenths;
    kv.setInt(bestKey(level), tenths);
  }
  return u;
}

}  // namespace game
