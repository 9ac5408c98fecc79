#pragma once
// A physics header that reaches up into the renderer and over into the game.
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "game/machines/ponit.h"
