#pragma once
// --record FILE: writes what the player did as a script that --script replays. Keys (pressed
// and held), presses on on-screen controls (by the control's object path, held as long as the
// finger stayed) and the game's axes when no control is held (a key or a gamepad moved them),
// each at the unscaled time it was fed. Replayed with the same seed and a fixed frame time
// (headless, or --dt) the run plays out the same.

#include "engine/core/world.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace game::autopilot {

class InputRecorder final : public engine::System {
 public:
  explicit InputRecorder(std::filesystem::path file) : file_(std::move(file)) {}
  ~InputRecorder() override;
  /// Added before the UI system, so a press is seen on the control it lands on.
  void beginFrame(engine::World& world) override;
  /// Writes the script so far (also done when the recorder goes with its world).
  bool save();

 private:
  struct Entry {
    double at = 0.0;
    std::string kind;   // "key", "press" or "axis"
    std::string what;   // key name, object path or axis name
    float value = 0.0f;
    double until = -1.0;  // release time; -1 while held
  };
  void close(std::size_t index, double at);

  std::filesystem::path file_;
  std::vector<Entry> entries_;
  std::map<int, std::size_t> keysHeld_;
  std::map<std::int64_t, std::size_t> pointersHeld_;
  std::map<std::string, std::size_t> axesHeld_;
  std::map<std::string, float> axisValues_;
  double lastTime_ = 0.0;
  bool saved_ = false;
};

}  // namespace game::autopilot
