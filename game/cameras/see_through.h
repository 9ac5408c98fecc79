#pragma once
// Fades the scenery that stands between a camera and what it must show, and brings it back once
// the way is clear. A camera asks for its faded pieces anew every frame (between begin() and
// end()); a piece not asked for again eases back to solid. A faded part is drawn with a
// see-through copy of its own material, so a shared material never changes for anyone else, and
// the original comes back as it was once the part is solid again (or the fader goes away).

#include "engine/core/object.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class SeeThrough {
 public:
  SeeThrough() = default;
  SeeThrough(const SeeThrough&) = delete;
  SeeThrough& operator=(const SeeThrough&) = delete;
  ~SeeThrough() { clear(); }

  /// How see-through a faded part gets (its colour's alpha).
  float alpha = 0.25f;
  /// How fast a part fades and comes back, in alpha per second.
  float speed = 4.0f;

  /// Starts a frame's list of pieces to fade.
  void begin();
  /// Fades every drawn part of the piece and its children this frame.
  void fade(engine::GameObject& piece);
  void fade(engine::MeshRenderer& part);
  /// Eases the asked-for parts toward `alpha` and the others back to solid.
  void end(float dt);
  /// Puts every part back as it was at once.
  void clear();

  /// How solid a part is drawn now: 1 when it is not faded.
  float opacity(const engine::MeshRenderer& part) const;

 private:
  struct Entry {
    engine::Ref<engine::MeshRenderer> part;
    std::shared_ptr<engine::Material> original;
    std::shared_ptr<engine::Material> copy;
    float opacity = 1.0f;
    bool wanted = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace game
