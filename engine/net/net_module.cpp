/*
 * Gets the world's HTTP client, creating it if needed, and turns lockstep on only when a headless
 * run's settings ask.
 */
#include "engine/net/net_module.h"

#include "engine/net/http_client.h"
#include "engine/platform/app_context.h"
#include "engine/platform/settings.h"

namespace engine {

bool installNetModule(AppContext& context) {
  HttpClient& client = HttpClient::of(context.world);
  client.setLockstep(context.headless && context.settings.getBool("net.headless_lockstep"));
  return true;
}

}  // namespace engine
