#pragma once
// One problem in a scene, prefab, build-order or script file, with where it is.

#include <string>

namespace engine {

struct SceneError {
  std::string file;        ///< as shown to people: "scenes/MainMenu.yaml"
  int line = 0;            ///< 1-based; 0 when unknown
  int column = 0;          ///< 1-based; 0 when unknown
  std::string objectPath;  ///< "/Canvas/pnPause", empty when the problem is not inside an object
  std::string field;       ///< "GameManager.pnPause", "transform.position", or empty
  std::string message;

  /// "scenes/MainMenu.yaml:14:20: /Canvas/btnPlay MenuButton.target: no object at path /Canvas/x"
  std::string text() const;
};

}  // namespace engine
