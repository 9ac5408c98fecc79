#pragma once
// The network module's installer: adds the world's HTTP client at start-up, so the first fetch
// never has to add a system while the frame loop walks the systems (a button pressed during
// the UI's beginFrame can start one).

namespace engine {

struct AppContext;

bool installNetModule(AppContext& context);

}  // namespace engine
