#include "engine/data/asset_loaders.h"

namespace engine {

void AssetLoaders::add(const std::string& kind, AssetLoadFn loader) {
  std::lock_guard lock(mutex_);
  loaders_[kind] = std::move(loader);
  // Otherwise load would go on returning assets of the old loader and not call the new one.
  std::erase_if(cache_, [&](const auto& entry) { return entry.first.first == kind; });
}

bool AssetLoaders::has(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  return loaders_.count(kind) != 0;
}

void AssetLoaders::addWorldKind(const std::string& kind) {
  std::lock_guard lock(mutex_);
  worldKinds_.insert(kind);
}

bool AssetLoaders::isWorldKind(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  return worldKinds_.count(kind) != 0;
}

std::vector<std::string> AssetLoaders::kinds() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [kind, fn] : loaders_) out.push_back(kind);
  return out;
}

std::shared_ptr<void> AssetLoaders::load(const std::string& kind, const std::string& name) {
  AssetLoadFn fn;
  {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find({kind, name}); it != cache_.end()) return it->second;
    auto lit = loaders_.find(kind);
    if (lit == loaders_.end()) return nullptr;
    fn = lit->second;
  }
  // Loaders read files and may take a while: they run without the lock held.
  std::shared_ptr<void> asset = fn(name);
  if (!asset) return nullptr;
  std::lock_guard lock(mutex_);
  // Two threads can miss the cache together and both run the loader; emplace keeps the first
  // entry, so both return the same object.
  auto [it, inserted] = cache_.emplace(std::make_pair(kind, name), asset);
  return it->second;
}

void AssetLoaders::addStandIn(const std::string& kind, std::function<std::shared_ptr<void>()> make) {
  std::lock_guard lock(mutex_);
  standIns_[kind] = StandIn{std::move(make), nullptr};
}

bool AssetLoaders::hasStandIn(const std::string& kind) const {
  std::lock_guard lock(mutex_);
  return standIns_.count(kind) != 0;
}

std::shared_ptr<void> AssetLoaders::standIn(const std::string& kind) {
  std::lock_guard lock(mutex_);
  auto it = standIns_.find(kind);
  if (it == standIns_.end()) return nullptr;
  // Runs with the mutex held, so make must not call back into this object. A null result is tried
  // again next time.
  if (!it->second.made) it->second.made = it->second.make();
  return it->second.made;
}

void AssetLoaders::clearCache() {
  std::lock_guard lock(mutex_);
  cache_.clear();
}

void AssetLoaders::dropUnused() {
  std::lock_guard lock(mutex_);
  // A count of 1 is the cache's own reference.
  std::erase_if(cache_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void AssetLoaders::clear() {
  std::lock_guard lock(mutex_);
  cache_.clear();
  loaders_.clear();
  worldKinds_.clear();
  standIns_.clear();
}

AssetLoaders& assetLoaders() {
  static AssetLoaders loaders;
  return loaders;
}

}  // namespace engine
