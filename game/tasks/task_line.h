#pragma once
// TaskLine: the line under the timer that says what to do now and how far it has got, for the
// whole level: "Fill the cracks  3/9", "Park in the bay", and "Complete: 9/9 cracks filled" at
// the end. A level lists its stages in mission order; each stage counts its task objects
// through their own components (see task_progress.h), so the line never disagrees with the
// mission. The current stage is the one after the last complete stage, so a stage the player
// left unfinished gives way once a later one is done.
//
// Each step done anywhere in the level (a count going up) is marked: the line swells for a
// moment, the step sound plays (the AudioSource on the label's object) and the hands feel a
// pulse. At its start it shows its panel (the label's parent), which stays up for the level.
// As the level's progress it tells the game-over panel how far the player got ("6 of 9 cracks
// filled").

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/flow/level_report.h"
#include "game/tasks/task_progress.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

struct TaskStage {
  /// What to do, in a few words ("Fill the cracks").
  std::string text;
  /// What the count counts, for the line and the game-over panel ("cracks filled"); empty: the
  /// stage shows no count ("Park in the bay").
  std::string counted;
  /// The task objects whose counts add up to the stage's.
  std::vector<engine::Ref<engine::GameObject>> parts;
  /// The count that completes the stage; 0: the parts' own goals added up.
  std::int32_t goal = 0;
};

class TaskLine final : public engine::Behaviour, public LevelProgress {
 public:
  // Scene data.
  std::vector<TaskStage> stages;
  engine::Ref<engine::ui::Text> label;
  /// How much the line swells on a step, and for how long.
  float pulseScale = 1.25f;
  float pulseSeconds = 0.35f;

  void start() override;
  void update() override;

  /// Index of the stage being worked on; the number of stages once all are complete.
  std::size_t currentStage() const;
  bool complete() const { return !stages.empty() && currentStage() == stages.size(); }
  /// What the line shows now.
  std::string lineText() const;
  std::string progressSummary() const override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  TaskCount stageCount(const TaskStage& stage) const;
  bool stageComplete(const TaskStage& stage) const;
  /// Takes the counts of every task object of the level (each once); true, with how it is
  /// felt, when one of them went up since the last look.
  bool countSteps(Vibration& feel);
  void markStep(Vibration feel);

  std::map<const engine::GameObject*, std::int32_t> done_;
  double pulseLeft_ = 0.0;
  engine::Vec3 labelScale_{1.0f};
};

}  // namespace game
