#pragma once
// Level 1's opening: the cutscene camera flies between four stations while missiles strike the
// city and five story lines are typed, then play begins through the level setup's
// AfterCutsceneLevel1(). The script runs once, on game time, so it stands still while the
// briefing holds the game.
//
// First the camera moves to station 0 (position only); when it arrives the script runs:
//   0  Heli1Missile shown, line 1                                      wait 2 s
//   1  AntiAircraftMissile shown                                       wait 2 s
//   2  line 2, camera to station 1; Heli2Missile when it arrives       wait 5 s
//   3  camera to station 2, line 3                                     wait 5 s
//   4  camera to station 3, line 4                                     wait 4 s
//   5  line 5                                                          wait 2 s
//   6  hand over to play
// Every move takes 1 s; rotations go the shortest way. Each line is held 2 s once typed.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class TypeRegistry;
}  // namespace engine

namespace game {

class Level1CutScene final : public engine::Behaviour {
 public:
  /// Seconds each camera move takes.
  static constexpr float kMoveSeconds = 1.0f;

  engine::Ref<engine::GameObject> Camera;
  engine::Ref<engine::GameObject> Heli1Missile;
  engine::Ref<engine::GameObject> Heli2Missile;
  engine::Ref<engine::GameObject> AntiAircraftMissile;
  /// Camera stations 0..3: the local position and rotation the camera takes.
  std::vector<engine::Ref<engine::Transform>> pos;
  /// Kept for the scene; the hand-over shows the vehicle camera through the level setup.
  engine::Ref<engine::GameObject> VehicleCam;
  engine::Ref<engine::GameObject> RuntimeInst;

  void start() override;

  /// Types Inst on the instruction line, held Delay seconds after its last letter.
  void printInst(std::string Inst, int Delay);

  /// The script has handed over to play.
  bool finished() const { return finished_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Routine script();
  /// Moves the camera to station k; with rotate, its rotation too. onArrived runs when the
  /// position move completes.
  void moveCamera(std::size_t k, bool rotate, std::function<void()> onArrived = {});
  void show(const engine::Ref<engine::GameObject>& effect, const char* field);

  bool started_ = false;
  bool finished_ = false;
};

}  // namespace game
