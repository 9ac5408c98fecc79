// An ads source: the engine header it includes is game-facing too.
#include "engine/net/fetch.h"
