/*
 * Turns the counts of a level's task objects into a line of text, a progress phrase and a pulse on
 * each step. Each frame update() compares the parts' counts with those in done_, then refreshes
 * the text, then moves the swell on. Stage counts and the current stage are worked out afresh on
 * each call, so only the last seen counts, the pulse's remaining time and the label's resting
 * scale are kept between frames.
 */
#include "game/tasks/task_line.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace game {

void TaskLine::start() {
  for (const TaskStage& stage : stages) {
    for (const auto& part : stage.parts) {
      if (part && !taskCountOf(*part)) {
        engine::Log::error("TaskLine: " + part->path() + " has no task component to count");
      }
    }
  }
  if (label) {
    // Read before any pulse, because update() multiplies this resting scale by the swell rather
    // than the label's present size.
    labelScale_ = label->transform().localScale();
    if (engine::Transform* panel = label->transform().parent()) panel->gameObject().setActive(true);
    label->text = lineText();
  }
  Vibration unused = Vibration::Placement;
  // This look only fills done_, so its result is dropped. Without it, a step made before the first
  // update() would be taken as a starting count and go unmarked.
  countSteps(unused);
}

void TaskLine::update() {
  Vibration feel = Vibration::Placement;
  // Runs ahead of the label check, so a step is still felt when there is no label.
  if (countSteps(feel)) markStep(feel);
  if (!label) return;
  const std::string text = lineText();
  if (label->text != text) label->text = text;
  if (pulseLeft_ > 0.0) {
    // The clamp makes the last frame land on phase 1, where the sine is about 0 and the label is
    // back at rest. With the defaults, 0.175 s left of 0.35 gives phase 0.5 and the full swell of
    // 1.25.
    pulseLeft_ = std::max(0.0, pulseLeft_ - static_cast<double>(world().time().deltaTime));
    const double phase = 1.0 - pulseLeft_ / static_cast<double>(pulseSeconds);
    const auto swell = static_cast<float>(1.0 + (pulseScale - 1.0f) * std::sin(phase * 3.14159265358979));
    label->transform().setLocalScale(labelScale_ * swell);
  }
}

void TaskLine::markStep(Vibration feel) {
  pulseLeft_ = pulseSeconds;
  vibrate(world(), feel);
  if (!label) return;
  if (auto* sound = label->gameObject().getComponent<engine::AudioSource>()) sound->play();
}

TaskCount TaskLine::stageCount(const TaskStage& stage) const {
  TaskCount sum;
  for (const auto& part : stage.parts) {
    if (!part) continue;
    if (const auto count = taskCountOf(*part)) {
      sum.done += count->done;
      sum.goal += count->goal;
    }
  }
  // A stage's own goal replaces the sum: two parts with 2 done each and a goal of 3 give 4, cut
  // below to 3/3.
  if (stage.goal > 0) sum.goal = stage.goal;
  sum.done = std::min(sum.done, sum.goal);
  return sum;
}

bool TaskLine::stageComplete(const TaskStage& stage) const {
  const TaskCount count = stageCount(stage);
  // Without the test for a positive goal, a stage with nothing to count would be complete at 0 of
  // 0.
  return count.goal > 0 && count.done >= count.goal;
}

std::size_t TaskLine::currentStage() const {
  for (std::size_t i = stages.size(); i > 0; --i) {
    if (stageComplete(stages[i - 1])) return i;
  }
  return 0;
}

namespace {
std::string fraction(const TaskCount& c) { return std::to_string(c.done) + "/" + std::to_string(c.goal); }
}  // namespace

std::string TaskLine::lineText() const {
  // With no stages, currentStage() would equal the size and back() would be called on an empty
  // vector.
  if (stages.empty()) return {};
  const std::size_t current = currentStage();
  if (current == stages.size()) {
    const TaskStage& last = stages.back();
    if (last.counted.empty()) return "Complete!";
    return "Complete: " + fraction(stageCount(last)) + " " + last.counted;
  }
  const TaskStage& stage = stages[current];
  if (stage.counted.empty()) return stage.text;
  return stage.text + "  " + fraction(stageCount(stage));
}

std::string TaskLine::progressSummary() const {
  if (stages.empty()) return {};
  // The count of the stage being worked on, or of the next one that counts (a bay before the
  // pillars reads "0 of 3 pillars placed"); at the end, the last one that counts.
  const std::size_t current = std::min(currentStage(), stages.size() - 1);
  auto says = [this](std::size_t i) {
    const TaskCount c = stageCount(stages[i]);
    return std::to_string(c.done) + " of " + std::to_string(c.goal) + " " + stages[i].counted;
  };
  for (std::size_t i = current; i < stages.size(); ++i) {
    if (!stages[i].counted.empty()) return says(i);
  }
  for (std::size_t i = current; i > 0; --i) {
    if (!stages[i - 1].counted.empty()) return says(i - 1);
  }
  return {};
}

bool TaskLine::countSteps(Vibration& feel) {
  bool stepped = false;
  for (const TaskStage& stage : stages) {
    for (const auto& part : stage.parts) {
      if (!part) continue;
      const auto count = taskCountOf(*part);
      if (!count) continue;
      // The object is the key, so a part listed in two stages is already up to date at its second
      // visit and marks one step, not two.
      auto [it, first] = done_.try_emplace(part.get(), count->done);
      if (!first && count->done > it->second) {
        stepped = true;
        feel = count->feel;
      }
      // Falls are stored too, so a count that drops and climbs again is marked again. If several
      // parts rise in one look, the last one visited sets the feel.
      it->second = count->done;
    }
  }
  return stepped;
}

void TaskLine::registerType(engine::TypeRegistry& registry) {
  registry.addRecord<TaskStage>("TaskStage")
      .field("text", &TaskStage::text)
      .field("counted", &TaskStage::counted)
      .field("parts", &TaskStage::parts)
      .field("goal", &TaskStage::goal);
  registry.add<TaskLine>("TaskLine")
      .field("stages", &TaskLine::stages)
      .field("label", &TaskLine::label)
      .field("pulseScale", &TaskLine::pulseScale)
      .field("pulseSeconds", &TaskLine::pulseSeconds);
}

}  // namespace game
