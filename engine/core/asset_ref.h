#pragma once
// References to assets held by components: meshes, materials, sprites, textures, audio clips,
// fonts and object templates. Scene files name an asset; the loader resolves the name through
// the asset loaders that the render, UI and audio modules register with the world.

#include <memory>
#include <string>

namespace engine {

class Mesh;
class Material;
class Sprite;
class Texture;
class AudioClip;
class Font;
class GameObject;

template <class T>
struct AssetKind;
template <> struct AssetKind<Mesh> { static constexpr const char* name = "mesh"; };
template <> struct AssetKind<Material> { static constexpr const char* name = "material"; };
template <> struct AssetKind<Sprite> { static constexpr const char* name = "sprite"; };
template <> struct AssetKind<Texture> { static constexpr const char* name = "texture"; };
template <> struct AssetKind<AudioClip> { static constexpr const char* name = "audio"; };
template <> struct AssetKind<Font> { static constexpr const char* name = "font"; };
template <> struct AssetKind<GameObject> { static constexpr const char* name = "template"; };

/// Type-erased part of AssetRef<T>.
struct AssetRefBase {
  std::string name;               ///< as written in the scene file; empty means none
  std::shared_ptr<void> object;   ///< the loaded asset, shared with every other user
};

template <class T>
struct AssetRef : AssetRefBase {
  AssetRef() = default;
  AssetRef(std::string n, std::shared_ptr<T> o) : AssetRefBase{std::move(n), std::move(o)} {}
  T* get() const { return static_cast<T*>(object.get()); }
  std::shared_ptr<T> shared() const { return std::static_pointer_cast<T>(object); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return object != nullptr; }
};

}  // namespace engine
