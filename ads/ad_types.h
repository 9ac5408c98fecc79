#pragma once
// Registration of the ad layer's component types, records and enums.

namespace engine {
class TypeRegistry;
}

namespace ads {

/// AdNetwork, AdSequence, TellarSdk and the ad overlay.
void registerAdTypes(engine::TypeRegistry& registry);

}  // namespace ads
