#pragma once
// Registration of the ad switch, the promotion widgets and the ad test hooks.

namespace engine {
class TypeRegistry;
}

namespace ads {

void registerFeedTypes(engine::TypeRegistry& registry);

}  // namespace ads
