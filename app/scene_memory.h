#pragma once
// Memory a scene load leaves behind. Loading a level parses its files, builds its objects and,
// over its first frames, uploads meshes and textures and builds shaders; the previous scene's
// objects are gone, but what they and the load's scratch space used stays with the process as
// free heap, and the asset caches still hold the previous scene's pictures. A few frames after
// each load, once the scene has settled, this lets go of cached assets no one holds and hands
// the heap's free pages back to the system.

#include "engine/core/world.h"

#include <cstdint>
#include <functional>

namespace app {

class SceneMemoryTrim final : public engine::System {
 public:
  /// Frames after a load before the trim: the first frames upload and build what the scene shows.
  static constexpr int kFramesAfterLoad = 3;

  /// `trim` does the work (by default: drop unused cached assets, then trim the heap).
  explicit SceneMemoryTrim(std::function<void()> trim = {});

  void endFrame(engine::World& world) override;
  int trims() const { return trims_; }

 private:
  std::function<void()> trim_;
  std::uint64_t loadsSeen_ = 0;
  int framesSinceLoad_ = -1;  // -1: nothing to wait for
  int trims_ = 0;
};

/// Drops cached assets that no one holds and gives the heap's free pages back to the system.
void trimUnusedMemory();

/// Lets the threads of the process share two heaps instead of one each (glibc's default makes up
/// to eight per core). Threads that decode pictures for a frame would otherwise each leave a
/// heap of their own holding what they decoded, freed but resident. Call before threads start.
void shareHeapsAcrossThreads();

}  // namespace app
