// An autopilot source that reads fields the way the scene loader does.
#include "engine/data/field_reader.h"
