/*
 * Decides at start whether the consent panel is needed, and otherwise leaves the choice to the
 * button handlers. The stored agreement and the Continue button both lead through loadNextScene,
 * while the link built in awake is used only by the privacy button.
 */
#include "game/flow/privacy_policy_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/platform/app_services.h"
#include "engine/platform/settings.h"
#include "engine/store/key_value_store.h"

namespace game {

void PrivacyPolicyController::awake() {
  if (const engine::Settings* settings = world().get<engine::Settings>()) {
    PrivacyPolicyLink = settings->getString("hosts.privacy") + kPrivacyPath;
  }
}

void PrivacyPolicyController::start() {
  // An absent key reads as 0, and any stored value other than 1 also counts as not agreed.
  if (engine::KeyValueStore::current().getInt(kPolicyAgreedKey, 0) != 1) return;  // the panel waits
  gameObject().setActive(false);
  loadNextScene();
}

void PrivacyPolicyController::OnClickContinueButton() {
  loadNextScene();
  engine::KeyValueStore::current().setInt(kPolicyAgreedKey, 1);
  gameObject().setActive(false);
}

void PrivacyPolicyController::OnClickQuitButton() {
  if (engine::AppServices* app = world().get<engine::AppServices>()) {
    app->quit();
  } else {
    // Without app services the quit request goes to the world instead.
    world().requestQuit();
  }
}

void PrivacyPolicyController::OnClickPrivayButton() {
  if (engine::AppServices* app = world().get<engine::AppServices>()) app->openUrl(PrivacyPolicyLink);
}

// Goes by build order, not by name: from index 0 it loads scene 1, so reordering the scenes
// changes where consent leads.
void PrivacyPolicyController::loadNextScene() { world().loadScene(world().activeScene().buildIndex + 1); }

void PrivacyPolicyController::registerType(engine::TypeRegistry& registry) {
  registry.add<PrivacyPolicyController>("PrivacyPolicyController")
      .method("OnClickContinueButton", &PrivacyPolicyController::OnClickContinueButton)
      .method("OnClickQuitButton", &PrivacyPolicyController::OnClickQuitButton)
      .method("OnClickPrivayButton", &PrivacyPolicyController::OnClickPrivayButton);
}

}  // namespace game
