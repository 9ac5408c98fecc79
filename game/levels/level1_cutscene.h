#pragma once
// Level 1's opening: the cutscene camera flies between four stations while missiles strike the
// city and five story lines are typed, then play begins through the level setup's
// AfterCutsceneLevel1(). The script runs once, on game time, so it stands still while the
// briefing holds the game.
//
// First the camera moves to station 0 (position only); when it arrives the script runs:
//   0  Heli1Missile shown, line 1                                      wait waits[0] (2 s)
//   1  AntiAircraftMissile shown                                       wait waits[1] (2 s)
//   2  line 2, camera to station 1; Heli2Missile when it arrives       wait waits[2] (5 s)
//   3  camera to station 2, line 3                                     wait waits[3] (5 s)
//   4  camera to station 3, line 4                                     wait waits[4] (4 s)
//   5  line 5                                                          wait waits[5] (2 s)
//   6  hand over to play
// Every move takes 1 s; rotations go the shortest way. Each line is held 2 s once typed. The
// scene chooses the waits together with the instruction line's letterPause, so that each line
// is typed whole and can be read before the next one takes the line. Typing costs frames as well
// as seconds (a letter takes a frame plus letterPause), so on a machine too slow for those waits
// a step that would print over a line not yet whole for `readSeconds` waits until it has been:
// the opening then runs longer, never with a line cut off (0, the default, keeps the waits alone).
//
// Skip() (the cutscene's SKIP button, Escape, Return or a gamepad's A) ends it at once in the
// state the last step leaves: the camera at station 3, the three effects shown and played on to
// where they would be, and the hand-over made, once; the level's countdown moves on by the
// part not watched.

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
  /// Seconds after steps 0 to 5 (six values; other counts keep these).
  std::vector<float> waits{2.0f, 2.0f, 5.0f, 5.0f, 4.0f, 2.0f};
  /// Seconds a story line stands whole at least before the next one (or play) takes the line.
  float readSeconds = 0.0f;

  void start() override;

  /// Ends the cutscene now, as if it had run to its end; nothing once it has handed over.
  void Skip();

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
  /// The wait after step k.
  double waitAfter(std::size_t k) const;
  /// The line on RuntimeInst has stood whole for readSeconds (true without a typer).
  bool lineRead() const;
  void handOver();

  bool started_ = false;
  bool finished_ = false;
  engine::RoutineHandle script_;
  double startedAt_ = 0.0;  // game time of the first move's start
};

}  // namespace game
