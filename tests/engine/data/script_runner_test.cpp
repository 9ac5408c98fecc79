// Scripted runs: timed key presses, held axes, method calls and quitting; script errors name
// their line; the same script, seed and frame time play the same run, log line for log line.

#include "engine/data/script_runner.h"
#include "tests/engine/data/probe_components.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testing_support::loadYaml;
using testing_support::TestWorld;

/// Logs what it sees of the input each frame, and rolls a seeded die when Space goes down.
class Operator : public engine::Behaviour {
 public:
  std::int32_t seed = 1;
  void start() override { rng_.seed(static_cast<std::uint32_t>(seed)); }
  void update() override {
    auto& in = world().input();
    const auto frame = std::to_string(world().time().frameCount);
    if (in.keyDown(engine::Key::Space)) engine::Log::info(frame + " space down, die " + std::to_string(rng_() % 6 + 1));
    if (in.keyUp(engine::Key::Space)) engine::Log::info(frame + " space up");
    const float arm = in.axis("craneArm");
    if (arm != last_) engine::Log::info(frame + " craneArm " + std::to_string(arm));
    last_ = arm;
  }

 private:
  std::mt19937 rng_;
  float last_ = 0.0f;
};

void registerOperator() {
  data_test::registerProbeTypes();
  static bool done = false;
  if (done) return;
  done = true;
  engine::registry().add<Operator>("Operator").field("seed", &Operator::seed);
}

const char* kScene = R"(
objects:
  - name: Crane
    components: [{type: Operator, fields: {seed: 7}}, {type: Probe}]
)";

const char* kScript = R"(
actions:
  - {at: 0, key: Space}
  - {at: 1.0, axis: craneArm, value: -1, for: 0.5}
  - {at: 0.5, key: Space, for: 0.25}
  - {at: 2, call: add, type: Probe, object: /Crane, arg: 5}
  - {at: 2, call: say, type: Probe, object: /Crane, arg: hello world}
  - {at: 2.5, call: ping, type: Probe, object: /Nowhere}
  - {at: 3, quit: true}
)";

std::vector<std::string> playRun() {
  TestWorld w;
  if (auto e = loadYaml(w, kScene)) ADD_FAILURE() << e->text();
  if (auto e = engine::installScriptText(w.world, kScript, "run.yaml")) ADD_FAILURE() << e->text();
  int frames = 0;
  while (!w.world.quitRequested() && frames < 1000) {
    w.step();
    ++frames;
  }
  std::vector<std::string> log = w.log.texts();
  log.push_back("quit after " + std::to_string(frames) + " frames");
  return log;
}

TEST(ScriptRunner, PlaysTimedActionsLikeAPlayer) {
  registerOperator();
  const std::vector<std::string> log = playRun();
  auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  // At 1/60 s a frame: the tap at 0 is seen in frame 1 and let go in frame 2; the press at 0.5 s
  // (end of frame 30) is held for 0.25 s = 15 frames.
  EXPECT_TRUE(has("1 space down, die 4")) << ::testing::PrintToString(log);
  EXPECT_TRUE(has("2 space up"));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("31 space down", 0) == 0; }));
  EXPECT_TRUE(has("46 space up"));
  EXPECT_TRUE(has("61 craneArm -1.000000"));
  EXPECT_TRUE(has("91 craneArm 0.000000"));
  EXPECT_TRUE(has("count 5"));
  EXPECT_TRUE(has("say hello world"));
  EXPECT_TRUE(has("run.yaml:8: no object at /Nowhere"));
  // The failed step at 2.5 s (end of frame 150) ends the run before its own quit at 3 s.
  EXPECT_TRUE(has("quit after 150 frames"));
}

TEST(ScriptRunner, TheSameScriptPlaysTheSameRun) {
  registerOperator();
  const std::vector<std::string> first = playRun();
  const std::vector<std::string> second = playRun();
  EXPECT_GT(first.size(), 8u);
  EXPECT_EQ(first, second);
}

TEST(ScriptRunner, ScriptErrorsNameTheirLine) {
  registerOperator();
  struct Case {
    const char* script;
    int line;
    const char* message;
  } cases[] = {
      {"actions:\n  - {at: 1, key: Spacebar}\n", 2, "'Spacebar' is not a key name"},
      {"actions:\n  - {at: 1, key: Space}\n  - {key: Space}\n", 3, "'at'"},
      {"actions:\n  - {at: 1, axis: craneArm, value: 1}\n", 2, "'for'"},
      {"actions:\n  - {at: 1, axis: craneArm, value: 3, for: 1}\n", 2, "from -1 to 1"},
      {"actions:\n  - {at: 1, axis: craneArm, value: nan, for: 1}\n", 2, "from -1 to 1"},
      {"actions:\n  - {at: nan, quit: true}\n", 2, "'at'"},
      {"actions:\n\n  - {at: 1, call: fly, type: Probe, object: /A}\n", 3, "Probe has no method 'fly'"},
      {"actions:\n  - {at: 1, call: add, type: Probe, object: /A}\n", 2, "takes an argument"},
      {"actions:\n  - {at: 1, call: add, type: Probe, object: /A, arg: lots}\n", 2, "takes an integer"},
      {"actions:\n  - {at: 1, call: ping, type: Probe, object: /A, arg: 1}\n", 2, "takes no argument"},
      {"actions:\n  - {at: 1, call: ping, type: Prob, object: /A}\n", 2, "unknown component type 'Prob'"},
      {"actions:\n  - {at: 1, key: Space, quit: true}\n", 2, "one kind"},
      {"actions:\n  - {at: 1, key: Space, hold: 2}\n", 2, "unknown key 'hold'"},
      {"actions:\n  - {at: 1, jump: high}\n", 2, "no kind"},
      {"actions:\n  - {at: 1, key: [Space]\n", 3, "YAML syntax"},
      {"actions:\n  - {at: 1, after: 1, key: Space}\n", 2, "not both"},
      {"actions:\n  - {after: -1, key: Space}\n", 2, "'after'"},
  };
  for (const Case& c : cases) {
    std::vector<engine::ScriptRunner::Step> steps;
    const auto error = engine::ScriptRunner::parse(c.script, "s.yaml", steps);
    ASSERT_TRUE(error) << c.script;
    EXPECT_EQ(error->line, c.line) << error->text();
    EXPECT_NE(error->text().find("s.yaml:" + std::to_string(c.line)), std::string::npos) << error->text();
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->text();
  }
}

TEST(ScriptRunner, ChainedStepsStartWhenTheStepAboveIsDoneAndStopAtAFailure) {
  registerOperator();
  TestWorld w;
  ASSERT_FALSE(loadYaml(w, kScene));
  // The hold ends at 1.0 s (end of frame 60), so the tap is due at 1.25 s and seen in frame 76;
  // the failed call stops the chain, the second tap never comes. Written order is kept.
  ASSERT_FALSE(engine::installScriptText(w.world, R"(
actions:
  - {at: 0.5, axis: craneArm, value: 1, for: 0.5}
  - {after: 0.25, key: Space}
  - {after: 0, call: ping, type: Probe, object: /Nowhere}
  - {after: 0, key: Space}
  - {at: 0.1, call: add, type: Probe, object: /Crane, arg: 2}
)", "chain.yaml"));
  w.advance(3.0);
  const auto log = w.log.texts();
  EXPECT_TRUE(w.log.contains("61 craneArm 0.000000")) << ::testing::PrintToString(log);
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("space down") != std::string::npos; }), 1);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("76 space down", 0) == 0; }));
  EXPECT_TRUE(w.log.contains("chain.yaml:5: no object at /Nowhere"));
  EXPECT_FALSE(w.log.contains("count 2"));  // a timed step below the chain waits for its turn
  auto* runner = w.world.get<engine::ScriptRunner>();
  ASSERT_NE(runner, nullptr);
  EXPECT_TRUE(runner->failed());
  EXPECT_FALSE(runner->finished());
  EXPECT_TRUE(w.world.quitRequested()) << "a failed step ends the run";
}

TEST(ScriptRunner, ModulesAddActionKinds) {
  registerOperator();
  struct Shout final : engine::ScriptAction {
    std::string text;
    bool begin(engine::World&) override {
      engine::Log::info("shout " + text);
      return true;
    }
  };
  engine::registerScriptAction("shout", [](const engine::ScriptActionEntry& entry, std::string&) {
    auto a = std::make_unique<Shout>();
    a->text = *entry.text("shout");
    return a;
  });
  TestWorld w;
  ASSERT_FALSE(engine::installScriptText(w.world, "actions: [{at: 0.1, shout: hi}]", "s.yaml"));
  w.advance(0.05);
  EXPECT_FALSE(w.log.contains("shout hi"));
  w.advance(0.1);
  EXPECT_TRUE(w.log.contains("shout hi"));
}

}  // namespace
