#pragma once
// How the scene loader builds an object's `model: NAME` key: the render module installs the
// function that makes each node of the model a child object (engine/render/model.h), so scene
// data stays free of the renderer.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

/// The objects made under `parent` with their paths relative to it ("Chassis/Drum"); false and
/// `error` set when the model cannot be loaded.
using ModelInstantiator = std::function<bool(GameObject& parent, const std::string& model,
                                             std::vector<std::pair<std::string, GameObject*>>& made,
                                             std::string& error)>;

/// Installs (or, with an empty function, removes) the process-wide model instantiator.
void setModelInstantiator(ModelInstantiator fn);
const ModelInstantiator& modelInstantiator();

}  // namespace engine
