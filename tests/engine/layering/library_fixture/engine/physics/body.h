#pragma once
// Game-facing, and clean itself: it passes Bullet on from the header it includes.
#include "engine/physics/bullet_types.h"
#include <vector>
