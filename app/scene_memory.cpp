/*
 * Counts frame ends after the newest scene load and runs the trim once when enough have passed;
 * another load meanwhile restarts the count.
 */
#include "app/scene_memory.h"

#include "engine/data/asset_loaders.h"
#include "engine/render/texture.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

SceneMemoryTrim::SceneMemoryTrim(std::function<void()> trim) : trim_(trim ? std::move(trim) : trimUnusedMemory) {}

void SceneMemoryTrim::endFrame(engine::World& world) {
  if (world.sceneLoadCount() != loadsSeen_) {
    loadsSeen_ = world.sceneLoadCount();
    framesSinceLoad_ = 0;
  }
  // The frame that notices a load counts as 1, so the trim runs two frames later.
  if (framesSinceLoad_ < 0 || ++framesSinceLoad_ < kFramesAfterLoad) return;
  framesSinceLoad_ = -1;
  ++trims_;
  trim_();
}

void shareHeapsAcrossThreads() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}

void trimUnusedMemory() {
  // Caches go first, so malloc_trim can also return what they free.
  engine::assetLoaders().dropUnused();
  engine::dropUnusedTextureAssets();
#if defined(__GLIBC__)
  // glibc keeps freed memory for later allocations; other C libraries return it by themselves.
  malloc_trim(0);
#endif
}

}  // namespace app
