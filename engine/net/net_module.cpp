#include "engine/net/net_module.h"

#include "engine/net/http_client.h"
#include "engine/platform/app_context.h"

namespace engine {

bool installNetModule(AppContext& context) {
  HttpClient::of(context.world);
  return true;
}

}  // namespace engine
