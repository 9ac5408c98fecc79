#pragma once
// Render options for a test's renderer: a small hidden window drawn as fast as it goes, one pixel
// per point and no multisampling, so pictures are exact and alike on every machine. A test sets
// what it is about on top (keepFrames, scale, a cache folder...):
//   engine::RenderOptions opt = testing_support::testWindow(320, 180);
//   opt.keepFrames = true;
// Needs the engine's render module.

#include "engine/render/render_system.h"

namespace testing_support {

inline engine::RenderOptions testWindow(int width, int height) {
  engine::RenderOptions opt;
  opt.width = width;
  opt.height = height;
  opt.hidden = true;
  opt.vsync = false;
  opt.highDpi = false;
  opt.msaa = 0;
  return opt;
}

}  // namespace testing_support
