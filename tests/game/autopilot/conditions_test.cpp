// Checks and waits: an object active, a UI text, an image enabled, a registered field; a failed
// check is an error naming its line and what was there; a wait ends when the condition holds
// or fails when its time-out runs out.

#include "app/register_types.h"
#include "engine/core/type_registry.h"
#include "engine/data/script_runner.h"
#include "engine/ui/text.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

namespace {

using testing_support::loadYaml;
using testing_support::TestWorld;

// The states here are set apart on purpose. txtLevel is active in itself but sits under an
// inactive panel, so it reads as inactive; Star is an active object whose Image component is off;
// and Timer has a Text but no Image, which gives the image check something to miss.
const char* kScene = R"(
objects:
  - name: Canvas
    components: [{type: Canvas}]
    children:
      - name: pnLevelComplete
        active: false
        children:
          - name: txtLevel
            components: [{type: Text, fields: {text: Level 3 complete, fontSize: 24}}]
      - name: Star
        components: [{type: Image, enabled: false}]
      - name: Timer
        components: [{type: Text, fields: {text: "02:00"}}]
)";

// The outcome of one script, held by value so that it can still be read after the world that
// produced it is gone.
struct CheckRun {
  bool failed = false;
  std::vector<std::string> log;
};

// Plays one script in a world of its own, so no case sees what another left behind. A script that
// does not parse is reported as a test failure and comes back as failed with an empty log, so a
// row that expects a certain error cannot pass by accident: its message will not be found.
CheckRun play(const std::string& script, double seconds = 0.1) {
  app::registerAllTypes(engine::registry());
  TestWorld w;
  if (auto e = loadYaml(w, kScene)) ADD_FAILURE() << e->text();
  if (auto e = engine::installScriptText(w.world, script, "check.yaml")) {
    ADD_FAILURE() << e->text();
    return {true, {}};
  }
  // A check at time 0 is due at once, so the default tenth of a second is enough to reach it.
  w.advance(seconds);
  return {w.world.get<engine::ScriptRunner>()->failed(), w.log.texts()};
}

// Each row is pasted into a script as its second line, below "actions:", which is why the errors
// must start with "check.yaml:2: ". A row with an empty error must leave the runner unfailed; the
// others must fail it and also say what was seen.
TEST(AutopilotChecks, ExpectReadsWhatIsThere) {
  struct Case {
    const char* check;
    const char* error;  // empty: holds
  } cases[] = {
      {"expect: /Canvas/pnLevelComplete, active: false", ""},
      {"expect: /Canvas/pnLevelComplete", "expected /Canvas/pnLevelComplete active, saw inactive"},
      {"expect: /Canvas/pnLevelComplete/txtLevel, active: false", ""},  // inactive with its panel
      {"expect: /Canvas/pnLevelComplete/txtLevel, text: Level 3 complete", ""},
      {"expect: /Canvas/pnLevelComplete/txtLevel, text: Level 3", "saw \"Level 3 complete\""},
      {"expect: /Canvas/pnLevelComplete/txtLevel, contains: Level 3", ""},
      {"expect: /Canvas/Timer, contains: \"01:\"", "text containing \"01:\", saw \"02:00\""},
      {"expect: /Canvas/Star, image: disabled", ""},
      {"expect: /Canvas/Star, image: enabled", "saw disabled"},
      {"expect: /Canvas/Timer, image: enabled", "no Image on /Canvas/Timer"},
      {"expect: /Canvas/pnLevelComplete/txtLevel, field: Text.fontSize, value: 24", ""},
      {"expect: /Canvas/pnLevelComplete/txtLevel, field: Text.fontSize, min: 10, max: 20", "Text.fontSize = 24"},
      {"expect: /Canvas/pnLevelComplete/txtLevel, field: Text.text, value: Level 3 complete", ""},
      {"expect: /Canvas/Nowhere", "saw no object /Canvas/Nowhere"},
  };
  for (const Case& c : cases) {
    const CheckRun run = play(std::string("actions:\n  - {at: 0, ") + c.check + "}\n");
    const std::string error = c.error;
    // Failing alone is not enough for a row with an error, because a check may fail for the wrong
    // reason; the search below ties the failure to its message.
    EXPECT_EQ(run.failed, !error.empty()) << c.check << "\n" << ::testing::PrintToString(run.log);
    if (error.empty()) continue;
    // The place and the message must be in the same log line. rfind with position 0 matches only
    // at the start of the line, so a place quoted further along does not count.
    const bool named = std::any_of(run.log.begin(), run.log.end(), [&](const std::string& l) {
      return l.rfind("check.yaml:2: ", 0) == 0 && l.find(error) != std::string::npos;
    });
    EXPECT_TRUE(named) << c.check << "\n" << ::testing::PrintToString(run.log);
  }
}

// These are refused while the script is read, before anything runs: parse returns a value when
// there is an error, and no world is needed. The types are registered first because the field rows
// are about names looked up among them, such as Text.size.
TEST(AutopilotChecks, BadChecksAreScriptErrors) {
  app::registerAllTypes(engine::registry());
  const char* cases[] = {
      "expect: Canvas",                                  // not a path
      "expect: /Canvas, active: maybe",
      "expect: /Canvas, text: a, image: enabled",        // two checks
      "expect: /Canvas, field: fontSize, value: 1",       // no type
      "expect: /Canvas, field: Txt.fontSize, value: 1",   // unknown type
      "expect: /Canvas, field: Text.size, value: 1",      // unknown field
      "expect: /Canvas, field: Text.fontSize",            // nothing to compare with
      "wait: /Canvas, timeout: 0",
  };
  for (const char* c : cases) {
    // A new list for each row, so steps from one parse cannot reach the next.
    std::vector<engine::ScriptRunner::Step> steps;
    EXPECT_TRUE(engine::ScriptRunner::parse(std::string("actions: [{at: 0, ") + c + "}]", "s.yaml", steps)) << c;
  }
}

/// Types a new text into the timer at a given time, as the countdown would.
class Retitle final : public engine::Behaviour {
 public:
  // Waits for the world's own time to reach 1 s and writes once. The latch leaves the text alone
  // from then on.
  void update() override {
    if (world().time().time >= 1.0 && !done_) {
      world().find("/Canvas/Timer")->getComponent<engine::ui::Text>()->text = "01:59";
      done_ = true;
    }
  }

 private:
  bool done_ = false;
};

// The first wait can end only when Retitle writes "01:59" at about 1 s; the check after it then
// holds, and the panel wait starts at that moment, so its 2 s end at about 3 s. The clock is
// looked at on both sides of each change: 0.9, 1.1, 2.9 and 3.3 s.
TEST(AutopilotChecks, AWaitEndsWhenItHoldsAndFailsAtItsTimeout) {
  app::registerAllTypes(engine::registry());
  TestWorld w;
  ASSERT_FALSE(loadYaml(w, kScene));
  w.world.find("/Canvas")->addComponent<Retitle>();
  ASSERT_FALSE(engine::installScriptText(w.world, R"(
actions:
  - {at: 0, wait: /Canvas/Timer, text: "01:59", timeout: 5}
  - {after: 0, expect: /Canvas/Timer, contains: "01:"}
  - {after: 0, wait: /Canvas/pnLevelComplete, timeout: 2}
)", "wait.yaml"));
  w.advance(0.9);
  auto* runner = w.world.get<engine::ScriptRunner>();
  EXPECT_FALSE(runner->failed());
  w.advance(0.2);
  EXPECT_FALSE(runner->failed());
  w.advance(1.8);  // the panel wait began at about 1 s: still within its 2 s
  EXPECT_FALSE(runner->failed());
  w.advance(0.4);
  EXPECT_TRUE(runner->failed());
  // A runner that failed on its last action also counts as finished, so finished() by itself does
  // not mean success.
  EXPECT_TRUE(runner->finished());
  EXPECT_TRUE(w.log.contains("wait.yaml:5: waited 2 s for /Canvas/pnLevelComplete active, saw inactive"))
      << ::testing::PrintToString(w.log.texts());
}

}  // namespace
