#include "engine/render/gl_state.h"
