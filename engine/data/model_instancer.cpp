/*
 * Keeps one process-wide model function in a function-local static, which is empty until
 * setModelInstantiator fills it.
 */
#include "engine/data/model_instancer.h"

namespace engine {
namespace {
ModelInstantiator& slot() {
  static ModelInstantiator fn;
  return fn;
}
}  // namespace

void setModelInstantiator(ModelInstantiator fn) { slot() = std::move(fn); }
const ModelInstantiator& modelInstantiator() { return slot(); }

}  // namespace engine
