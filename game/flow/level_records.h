#pragma once
// A level's best result, kept in the store beside the progress: "levelStarsN" (1 to 3 stars) and
// "levelBestN" (the best time in tenths of a second) for level N. A result only ever raises the
// stars and lowers the best time, so a slower replay keeps what is stored. record() writes
// without committing: the level-end commit (the unlock, or GameManager's own) takes it with the
// rest. Values outside their range (no stars, a best of 0 or less) read as no record, and a new
// result replaces them.
//
// Stars from the time left of the countdown: 3 with at least half of it left, 2 with at least a
// quarter, else 1.

#include <cstdint>
#include <string>

namespace game {

/// 1, 2 or 3 stars for `secondsLeft` of a `limitSeconds` countdown (3 without a countdown).
int starsForTimeLeft(double secondsLeft, double limitSeconds);

/// Three stars, the earned ones filled: "★★☆" for 2.
std::string starsText(int stars);

/// Tenths of a second, rounded to the nearest.
std::int32_t toTenths(double seconds);

/// "1:23.4" (minutes, seconds, tenths) for tenths of a second.
std::string formatTenths(std::int32_t tenths);

struct LevelRecord {
  std::int32_t stars = 0;       ///< 0: never completed
  std::int32_t bestTenths = 0;  ///< 0: no best time
};

class LevelRecords {
 public:
  static std::string starsKey(int level);
  static std::string bestKey(int level);

  static LevelRecord read(int level);

  struct Update {
    LevelRecord before;
    LevelRecord after;
    bool newBest = false;  ///< the time beat a stored best
  };
  /// Keeps the better of the stored record and this result (pending until the next commit).
  static Update record(int level, std::int32_t stars, std::int32_t tenths);
};

}  // namespace game
