#pragma once
// The consent gate, the first scene at launch. A player who agreed before goes straight on to
// the next scene in the build order (the splash); otherwise the consent panel waits for
// Continue, Quit or a look at the privacy page.
//
// Consent is the store key "PolicyAgreed" (1 once agreed, absent before). Continue writes it
// without a commit of its own: the next commit of the store (the main menu's visit counter, or
// the orderly end of the run) makes it permanent.

#include "engine/core/component.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

class PrivacyPolicyController final : public engine::Behaviour {
 public:
  static constexpr const char* kPolicyAgreedKey = "PolicyAgreed";
  static constexpr const char* kPrivacyPath = "/Privacy.html";

  /// The privacy page: the "hosts.privacy" setting followed by kPrivacyPath (set at awake;
  /// without settings it keeps the built-in host).
  std::string PrivacyPolicyLink = std::string("https://rebuildcity.example") + kPrivacyPath;

  void awake() override;
  void start() override;

  void OnClickContinueButton();
  void OnClickQuitButton();
  void OnClickPrivayButton();

  static void registerType(engine::TypeRegistry& registry);

 private:
  void loadNextScene();
};

}  // namespace game
