#pragma once
// Asset loaders by kind: how a name written in a scene file ("button_click", "Cube") becomes the
// mesh, material, sprite, texture, audio clip or font a component holds.
//
// The render and UI modules each register the loaders of their kinds once at start-up:
//
//   engine::assetLoaders().add<engine::Mesh>(&engine::loadMeshAsset);
//
// Kinds whose assets belong to one world are loaded by a system of that world instead
// (System::loadsAssets: the audio system loads its world's sounds from its own folder). Such a
// kind is declared once with addWorldKind; a world without a system for it keeps the names only.
//
// A loaded asset is cached by name and shared by every user. A loader that cannot make the asset
// returns nullptr; the scene load then fails naming the field, unless the kind has a stand-in
// (pictures: a missing image is drawn as a placeholder and the scene plays on, see
// SceneFileLoader). Object templates ("template") are prefabs and are loaded by the scene loader
// itself, per world.

#include "engine/core/asset_ref.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

using AssetLoadFn = std::function<std::shared_ptr<void>(const std::string& name)>;

class AssetLoaders {
 public:
  /// Registers (or replaces) the loader of a kind and drops what it cached for that kind.
  void add(const std::string& kind, AssetLoadFn loader);
  template <class T, class F>
  void add(F&& loader) {
    add(AssetKind<T>::name, AssetLoadFn([fn = std::forward<F>(loader)](const std::string& name) -> std::shared_ptr<void> {
          return std::shared_ptr<T>(fn(name));
        }));
  }
  bool has(const std::string& kind) const;
  /// Declares a kind that a system of each world loads (see System::loadsAssets).
  void addWorldKind(const std::string& kind);
  bool isWorldKind(const std::string& kind) const;
  /// Kinds with a loader, sorted.
  std::vector<std::string> kinds() const;

  /// The asset of that kind and name, loaded once and cached; nullptr if there is no loader for
  /// the kind or the loader could not make it (failures are not cached: a later call retries).
  std::shared_ptr<void> load(const std::string& kind, const std::string& name);
  template <class T>
  AssetRef<T> loadRef(const std::string& name) {
    AssetRef<T> ref;
    ref.name = name;
    ref.object = load(AssetKind<T>::name, name);
    return ref;
  }

  /// What a field of that kind gets when its asset cannot be loaded, instead of failing the
  /// load. Kinds without one (meshes, sounds, ...) keep failing.
  void addStandIn(const std::string& kind, std::function<std::shared_ptr<void>()> make);
  template <class T, class F>
  void addStandIn(F&& make) {
    addStandIn(AssetKind<T>::name, std::function<std::shared_ptr<void>()>(
                                       [fn = std::forward<F>(make)]() -> std::shared_ptr<void> { return std::shared_ptr<T>(fn()); }));
  }
  bool hasStandIn(const std::string& kind) const;
  /// The kind's stand-in (made once, shared by every field that needs it); nullptr if none.
  std::shared_ptr<void> standIn(const std::string& kind);

  /// Forgets every cached asset (their users keep theirs alive).
  void clearCache();
  /// Forgets the cached assets nobody else holds (memory is short); they load again on demand.
  void dropUnused();
  /// Removes every loader and cached asset (tests).
  void clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, AssetLoadFn> loaders_;
  std::set<std::string> worldKinds_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> cache_;
  struct StandIn {
    std::function<std::shared_ptr<void>()> make;
    std::shared_ptr<void> made;
  };
  std::map<std::string, StandIn> standIns_;
};

/// The process-wide asset loaders.
AssetLoaders& assetLoaders();

}  // namespace engine
