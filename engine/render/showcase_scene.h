#pragma once
// Scenes built in code that show and measure the renderer: a small riverside building site,
// and a field of 2,000 objects for the benchmark.

#include "engine/core/world.h"

namespace engine {

class GameObject;

/// Ground, a road with patches, a bridge span over water, a mixer truck, a road roller and a
/// crane built from primitives, dust and smoke, a sun and an orbiting camera. Returns the
/// camera's object.
GameObject& buildShowcaseScene(World& world);

/// `count` objects (boxes, cylinders, spheres, cones, wedges in a handful of materials) on a
/// grid around a camera, with sun and fog. Returns the camera's object.
GameObject& buildStressScene(World& world, int count = 2000);

}  // namespace engine
