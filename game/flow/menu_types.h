#pragma once
// Registration of the menu, scene-flow, countdown and fader component types.

namespace engine {
class TypeRegistry;
}

namespace game {

/// PrivacyPolicyController, SplashScene, MainMenuUI, LevelSelection, LoadingScene,
/// DontDestroyOnLoad, CountDownTimer, Fader.
void registerMenuTypes(engine::TypeRegistry& registry);

}  // namespace game
