#pragma once
// What the end panels say about a level, asked of the components that know it: the level's
// countdown (how long it allowed and how long the player took) and its task line (how far the
// player got). GameManager and the panels find them among the active level's components, so the
// panels never keep counts of their own.

#include <string>

namespace game {

class LevelClock {
 public:
  virtual ~LevelClock() = default;
  /// The level's time limit in seconds.
  virtual double limitSeconds() const = 0;
  /// Game time the player has used so far (it stops growing once the clock stops).
  virtual double usedSeconds() const = 0;
};

class LevelProgress {
 public:
  virtual ~LevelProgress() = default;
  /// How far the mission got, for the game-over panel ("6 of 9 cracks filled"); empty when
  /// there is nothing to count.
  virtual std::string progressSummary() const = 0;
};

/// Why a level was lost, for the game-over panel.
enum class LossKind { Unknown, TimeUp, FellIntoRiver };

/// The game-over panel's line for a loss; `machine` names what fell ("truck" when empty).
std::string lossReasonText(LossKind kind, const std::string& machine);

}  // namespace game
