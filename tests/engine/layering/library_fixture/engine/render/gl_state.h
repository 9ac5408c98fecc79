#pragma once
// Only the renderer's own source includes it: GL may stay here.
#include <epoxy/gl.h>
