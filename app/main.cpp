// Placeholder entry point until the command line lands.
#include "app/register_types.h"
#include "engine/core/type_registry.h"

int main() {
  app::registerAllTypes(engine::registry());
  return 0;
}
