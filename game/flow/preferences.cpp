#include "game/flow/preferences.h"

#include "engine/store/key_value_store.h"

#include <memory>

namespace game {

namespace {
// The store is looked up on every access rather than kept: a test (or the app at shutdown) may
// install another one, and a kept pointer would then dangle.
std::unique_ptr<Preferences>& kept() {
  static std::unique_ptr<Preferences> instance;
  return instance;
}
}  // namespace

Preferences& Preferences::Instance() {
  auto& instance = kept();
  // A run that installs a store of its own (a second game run in one process) gets that store's
  // progress, not the working copy of the store before it.
  if (!instance || instance->storeGeneration_ != engine::KeyValueStore::currentGeneration()) {
    instance.reset(new Preferences());
    instance->Load();
  }
  return *instance;
}

// References obtained from Instance() before this call dangle afterwards; fetch a new one.
void Preferences::discardInstance() { kept().reset(); }

void Preferences::Load() {
  storeGeneration_ = engine::KeyValueStore::currentGeneration();
  const engine::KeyValueStore& kv = engine::KeyValueStore::current();
  _level = kv.getInt(kLevelKey, 1);
  _levelUnlock = kv.getInt(kLevelUnlockKey, 1);
  _score = kv.getInt(kScoreKey, 0);
  _rateUs = kv.getInt(kRateUsKey, 1);
  _control = kv.getInt(kControlKey, 1);
  _SwordSelected = kv.getInt(kSwordSelectedKey, 1);
  _Sword1Unlock = kv.getInt(kSword1UnlockKey, 0);
  _Sword2Unlock = kv.getInt(kSword2UnlockKey, 0);
}

// Writes the working copy over whatever the store holds, so a key changed there since Load is
// overwritten.
void Preferences::Save() {
  engine::KeyValueStore& kv = engine::KeyValueStore::current();
  kv.setInt(kLevelKey, _level);
  kv.setInt(kLevelUnlockKey, _levelUnlock);
  kv.setInt(kScoreKey, _score);
  kv.setInt(kRateUsKey, _rateUs);
  kv.setInt(kControlKey, _control);
  kv.setInt(kSwordSelectedKey, _SwordSelected);
  kv.setInt(kSword1UnlockKey, _Sword1Unlock);
  kv.setInt(kSword2UnlockKey, _Sword2Unlock);
  kv.commit();
}

void Preferences::Reset() {
  engine::KeyValueStore& kv = engine::KeyValueStore::current();
  kv.deleteAll();
  kv.commit();
  // Without this reload the old values would stay in memory, and the next setter would write them
  // all back.
  Load();
}

void Preferences::adoptLevels(std::int32_t level, std::int32_t levelUnlock) {
  _level = level;
  _levelUnlock = levelUnlock;
}

// Each setter commits separately: setLevel(4) followed by setScore(10) writes the eight keys
// twice.
void Preferences::setLevel(std::int32_t v) { _level = v; Save(); }
void Preferences::setLevelUnlock(std::int32_t v) { _levelUnlock = v; Save(); }
void Preferences::setScore(std::int32_t v) { _score = v; Save(); }
void Preferences::setRateUs(std::int32_t v) { _rateUs = v; Save(); }
void Preferences::setSwordSelected(std::int32_t v) { _SwordSelected = v; Save(); }
void Preferences::setSword1Unlock(std::int32_t v) { _Sword1Unlock = v; Save(); }
void Preferences::setSword2Unlock(std::int32_t v) { _Sword2Unlock = v; Save(); }
void Preferences::setControl(std::int32_t v) { _control = v; Save(); }

}  // namespace game
