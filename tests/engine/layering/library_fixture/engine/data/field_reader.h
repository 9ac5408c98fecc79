#pragma once
// Game-facing through the autopilot source below, and it brings the YAML parser along.
#include <yaml-cpp/yaml.h>
