#pragma once
// A machine header: it sees the physics body and, through it, what the body includes.
#include "engine/physics/body.h"
