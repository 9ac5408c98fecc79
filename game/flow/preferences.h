#pragma once
// The player's progress: eight integers kept in the key-value store under fixed keys.
//
// One instance per process, made by Instance() on first use and loaded from the store then
// (and again whenever another store has been installed as the current one).
// From that moment the fields are the working copy: every property set writes all eight keys
// back and commits the store at once, so progress is never lost to a crash between levels.
// Nothing else in the game touches these keys.
//
//   auto& prefs = game::Preferences::Instance();
//   if (prefs.Level() == prefs.LevelUnlock()) prefs.setLevelUnlock(prefs.LevelUnlock() + 1);
//
// Values are taken as stored; no value is checked or clamped here. Which level is played and
// which are unlocked is LevelManager's decision (game/flow/level_manager.h), which mends stored
// values out of range and adopts them here. Main thread only.

#include <cstdint>

namespace game {

class Preferences {
 public:
  /// The process-wide progress, constructed and loaded from the current store on first use.
  static Preferences& Instance();
  /// Forgets the instance so that the next Instance() loads afresh from the current store, as
  /// a new launch of the game would (tests, and a test harness that swaps stores).
  static void discardInstance();

  /// Reads the eight keys, each with its default when absent.
  void Load();
  /// Writes the eight keys and commits the store at once.
  void Save();
  /// Deletes every key of the store (not only ours, so also the privacy consent), commits and
  /// loads the defaults back.
  void Reset();

  // Getters return the working copy; setters store the value and Save (always, even when the
  // value is unchanged).
  std::int32_t Level() const { return _level; }
  void setLevel(std::int32_t v);
  std::int32_t LevelUnlock() const { return _levelUnlock; }
  void setLevelUnlock(std::int32_t v);
  std::int32_t Score() const { return _score; }
  void setScore(std::int32_t v);
  std::int32_t RateUs() const { return _rateUs; }
  void setRateUs(std::int32_t v);
  std::int32_t SwordSelected() const { return _SwordSelected; }
  void setSwordSelected(std::int32_t v);
  std::int32_t Sword1Unlock() const { return _Sword1Unlock; }
  void setSword1Unlock(std::int32_t v);
  std::int32_t Sword2Unlock() const { return _Sword2Unlock; }
  void setSword2Unlock(std::int32_t v);
  std::int32_t Control() const { return _control; }
  void setControl(std::int32_t v);

  /// Puts the level played and the levels unlocked, as LevelManager decided them from the
  /// stored values, into the working copy without saving: the store keeps what it holds until
  /// the player's own progress writes.
  void adoptLevels(std::int32_t level, std::int32_t levelUnlock);

  // Store keys.
  static constexpr const char* kLevelKey = "level";
  static constexpr const char* kLevelUnlockKey = "levelUnlock";
  static constexpr const char* kScoreKey = "score";
  static constexpr const char* kRateUsKey = "rateUs";
  static constexpr const char* kControlKey = "control";
  static constexpr const char* kSwordSelectedKey = "swordSelected";
  static constexpr const char* kSword1UnlockKey = "sword1Unlock";
  static constexpr const char* kSword2UnlockKey = "sword2Unlock";

 private:
  Preferences() = default;

  std::int32_t _level = 1;
  std::int32_t _levelUnlock = 1;
  std::int32_t _score = 0;
  std::int32_t _rateUs = 1;
  std::int32_t _SwordSelected = 1;
  std::int32_t _Sword1Unlock = 0;
  std::int32_t _Sword2Unlock = 0;
  std::int32_t _control = 1;
  std::uint64_t storeGeneration_ = 0;  ///< of the current store the fields were loaded from
};

}  // namespace game
