// Scripted runs: timed key presses, held axes, method calls and quitting; script errors name
// their line; the same script, seed and frame time play the same run, log line for log line.

#include "engine/data/script_runner.h"
#include "tests/engine/data/probe_components.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

namespace {

using testing_support::loadYaml;
using testing_support::TestWorld;

/// Logs what it sees of the input each frame, and rolls a seeded die when Space goes down.
class Operator : public engine::Behaviour {
 public:
  // Registered under the name "seed", so a scene can replace the 1; kScene sets 7.
  std::int32_t seed = 1;
  // Seeding happens here and not at construction because the scene's seed is written into the
  // object after it is built. The standard fixes the number sequence of std::mt19937, so a given
  // seed rolls the same dice on each run.
  void start() override { rng_.seed(static_cast<std::uint32_t>(seed)); }
  void update() override {
    auto& in = world().input();
    const auto frame = std::to_string(world().time().frameCount);
    // The generator moves on only when Space goes down, so each roll depends on the seed and on
    // how many presses came before it.
    if (in.keyDown(engine::Key::Space)) engine::Log::info(frame + " space down, die " + std::to_string(rng_() % 6 + 1));
    if (in.keyUp(engine::Key::Space)) engine::Log::info(frame + " space up");
    const float arm = in.axis("craneArm");
    // Only changes are logged. Since last_ starts at 0, an axis at rest writes nothing, and
    // std::to_string prints six decimals, which is why the tests look for "-1.000000".
    if (arm != last_) engine::Log::info(frame + " craneArm " + std::to_string(arm));
    last_ = arm;
  }

 private:
  std::mt19937 rng_;
  float last_ = 0.0f;
};

// Each test calls this first, in whatever order the tests run. The registry outlives a single
// test, so the static flag lets Operator be added just once per process.
void registerOperator() {
  data_test::registerProbeTypes();
  static bool done = false;
  if (done) return;
  done = true;
  engine::registry().add<Operator>("Operator").field("seed", &Operator::seed);
}

// The object's name gives the path /Crane that the scripts call. Operator logs the input while
// Probe takes the scripted method calls.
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

// Plays kScript in a fresh world and returns its log, with the length of the run as a last line.
// Failures use ADD_FAILURE because the ASSERT macros return without a value and so need a void
// function.
std::vector<std::string> playRun() {
  TestWorld w;
  if (auto e = loadYaml(w, kScene)) ADD_FAILURE() << e->text();
  if (auto e = engine::installScriptText(w.world, kScript, "run.yaml")) ADD_FAILURE() << e->text();
  int frames = 0;
  // The cap ends the loop when a script never asks to quit; the last log line then says 1000
  // frames and the comparison in the test fails.
  while (!w.world.quitRequested() && frames < 1000) {
    w.step();
    ++frames;
  }
  std::vector<std::string> log = w.log.texts();
  // With the frame count in the log, comparing two logs also compares when the runs ended.
  log.push_back("quit after " + std::to_string(frames) + " frames");
  return log;
}

TEST(ScriptRunner, PlaysTimedActionsLikeAPlayer) {
  registerOperator();
  const std::vector<std::string> log = playRun();
  // Compares whole lines, so frame number, wording and value must all match.
  auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  // At 1/60 s a frame: the tap at 0 is seen in frame 1 and let go in frame 2; the press at 0.5 s
  // (end of frame 30) is held for 0.25 s = 15 frames.
  EXPECT_TRUE(has("1 space down, die 4")) << ::testing::PrintToString(log);
  EXPECT_TRUE(has("2 space up"));
  // rfind with position 0 tests for a prefix. The second roll is left open here; only its frame is
  // checked.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("31 space down", 0) == 0; }));
  EXPECT_TRUE(has("46 space up"));
  // The axis is set at 1.0 s, the end of frame 60, and seen in frame 61. Held for 0.5 s, which is
  // 30 frames, it is back at 0 in frame 91.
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
  // Two empty or broken logs would also be equal, so the run must first have produced a good
  // number of lines.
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
    // Parsing needs no world: /A exists nowhere, yet these rows fail for other reasons, since
    // objects are looked up when a step runs. Component types, methods and arguments are already
    // checked here.
    const auto error = engine::ScriptRunner::parse(c.script, "s.yaml", steps);
    // Stops the test here, because the lines below dereference the error.
    ASSERT_TRUE(error) << c.script;
    EXPECT_EQ(error->line, c.line) << error->text();
    // text() carries the file and line in front, while message holds the reason alone, so the two
    // are checked apart.
    EXPECT_NE(error->text().find("s.yaml:" + std::to_string(c.line)), std::string::npos) << error->text();
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->text();
  }
}

/// Step files in a folder of their own, for includes.
struct StepFiles {
  // The process id keeps test processes that run side by side out of each other's files. Two
  // StepFiles alive in one process would share the folder, and the first one destroyed would empty
  // it for both.
  StepFiles() : dir(std::filesystem::temp_directory_path() / ("rc-steps-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir / "steps");
  }
  // Runs on an early return from a failed ASSERT too, so no files stay behind.
  ~StepFiles() { std::filesystem::remove_all(dir); }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. An existing file is overwritten; a folder in the name must
  // already exist.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::filesystem::path dir;
};

TEST(ScriptRunner, AnIncludeExpandsItsStepFileInPlaceWithTheValuesGiven) {
  registerOperator();
  StepFiles files;
  files.write("steps/press.yaml",
              "actions:\n"
              "  - {after: 0.5, key: \"${key}\", for: \"${hold}\"}\n"
              "  - {after: 0, call: say, type: Probe, object: /Crane, arg: \"pressed ${key}\"}\n");
  // The script is written to disk beside the steps folder because include paths are resolved from
  // the including file's folder.
  const std::string script = files.write("run.yaml",
                                         "actions:\n"
                                         "  - {at: 0, key: Space}\n"
                                         "  - {include: steps/press.yaml, key: A, hold: 0.25}\n"
                                         "  - {include: steps/press.yaml, key: B, hold: 1}\n"
                                         "  - {after: 0, quit: true}\n");
  // The same run as the script written out by hand.
  const std::string written =
      "actions:\n"
      "  - {at: 0, key: Space}\n"
      "  - {after: 0.5, key: A, for: 0.25}\n"
      "  - {after: 0, call: say, type: Probe, object: /Crane, arg: pressed A}\n"
      "  - {after: 0.5, key: B, for: 1}\n"
      "  - {after: 0, call: say, type: Probe, object: /Crane, arg: pressed B}\n"
      "  - {after: 0, quit: true}\n";
  // Takes the text and its file name separately: the text is what gets parsed, the name serves to
  // find includes and to label errors.
  auto play = [](const std::string& text, const std::string& file) {
    TestWorld w;
    if (auto e = loadYaml(w, kScene)) ADD_FAILURE() << e->text();
    if (auto e = engine::installScriptText(w.world, text, file)) ADD_FAILURE() << e->text();
    for (int frames = 0; !w.world.quitRequested() && frames < 1000; ++frames) w.step();
    return w.log.texts();
  };
  std::ifstream in(script);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto included = play(text, script);
  // written.yaml is never created; the name is enough, as that script includes nothing.
  EXPECT_EQ(included, play(written, (files.dir / "written.yaml").string()));
  // Two runs that failed alike would compare equal too, so the last call of the second include
  // must show up.
  EXPECT_NE(std::find(included.begin(), included.end(), "say pressed B"), included.end()) << ::testing::PrintToString(included);

  // A step that fails in the step file names the step file's line.
  files.write("steps/missing.yaml", "actions:\n  - {after: 0, call: ping, type: Probe, object: \"${where}\"}\n");
  const std::string failing = files.write("fail.yaml", "actions:\n  - {include: steps/missing.yaml, where: /Nowhere}\n");
  TestWorld w;
  // Installing succeeds, since the missing object only matters once the step runs.
  ASSERT_FALSE(engine::installScript(w.world, failing));
  // One frame is enough: "after: 0" on the first step makes it due at once.
  w.step();
  const auto lines = w.log.texts();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("steps/missing.yaml:2: no object") != std::string::npos; }))
      << ::testing::PrintToString(lines);
}

TEST(ScriptRunner, IncludeErrorsNameTheLineThatIncludes) {
  registerOperator();
  StepFiles files;
  // Inside steps/ the include is plain "self.yaml", because each file's includes start from its
  // own folder.
  files.write("steps/self.yaml", "actions:\n  - {after: 0, key: Space}\n  - {include: self.yaml}\n");
  files.write("steps/ping.yaml", "actions:\n  - {include: pong.yaml}\n");
  files.write("steps/pong.yaml", "actions:\n\n  - {include: ping.yaml}\n");
  files.write("steps/key.yaml", "actions:\n  - {after: 0, key: \"${key}\"}\n");
  struct Case {
    const char* script;
    const char* file;  // where the error is
    int line;
    const char* message;
  } cases[] = {
      {"actions:\n  - {include: steps/self.yaml}\n", "self.yaml", 3, "includes itself"},
      {"actions:\n  - {include: steps/ping.yaml}\n", "pong.yaml", 3, "includes itself"},
      {"actions:\n  - {at: 0, key: Space}\n  - {include: run.yaml}\n", "run.yaml", 3, "includes itself"},
      {"actions:\n  - {include: steps/key.yaml}\n", "key.yaml", 2, "no value for ${key}"},
      {"actions:\n  - {include: steps/key.yaml, key: A, hold: 1}\n", "run.yaml", 2, "'hold' is not used by steps/key.yaml"},
      {"actions:\n  - {include: steps/none.yaml}\n", "run.yaml", 2, "cannot read the step file"},
      {"actions:\n  - {include: ../run.yaml}\n", "run.yaml", 2, "below the including file's folder"},
      {"actions:\n  - {include: /etc/hostname}\n", "run.yaml", 2, "below the including file's folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Rewritten for each case, so the row that includes run.yaml finds on disk the same script
    // that is being parsed.
    const std::string script = files.write("run.yaml", c.script);
    std::vector<engine::ScriptRunner::Step> steps;
    const auto error = engine::ScriptRunner::parse(c.script, script, steps);
    ASSERT_TRUE(error);
    EXPECT_NE(error->text().find(std::string(c.file) + ":" + std::to_string(c.line) + ":"), std::string::npos) << error->text();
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
  // Runs well past 1.25 s, so a second tap would have time to appear if the chain went on.
  w.advance(3.0);
  const auto log = w.log.texts();
  EXPECT_TRUE(w.log.contains("61 craneArm 0.000000")) << ::testing::PrintToString(log);
  // Exactly one press: the tap below the failed call must not play.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("space down") != std::string::npos; }), 1);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("76 space down", 0) == 0; }));
  EXPECT_TRUE(w.log.contains("chain.yaml:5: no object at /Nowhere"));
  EXPECT_FALSE(w.log.contains("count 2"));  // a timed step below the chain waits for its turn
  // Installing a script puts its runner into the world, where its state can be read afterwards.
  auto* runner = w.world.get<engine::ScriptRunner>();
  ASSERT_NE(runner, nullptr);
  EXPECT_TRUE(runner->failed());
  // Failing is not finishing: steps were left unplayed.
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
  // Kinds are registered for the process and not for a world, and this must come before the script
  // is parsed. The kind's name is also the key that holds its value, so "shout: hi" gives the text
  // "hi".
  engine::registerScriptAction("shout", [](const engine::ScriptActionEntry& entry, std::string&) {
    auto a = std::make_unique<Shout>();
    a->text = *entry.text("shout");
    return a;
  });
  TestWorld w;
  ASSERT_FALSE(engine::installScriptText(w.world, "actions: [{at: 0.1, shout: hi}]", "s.yaml"));
  // 0.05 s is 3 frames, short of the step at 0.1 s; the further 0.1 s below carries the world past
  // it.
  w.advance(0.05);
  EXPECT_FALSE(w.log.contains("shout hi"));
  w.advance(0.1);
  EXPECT_TRUE(w.log.contains("shout hi"));
}

}  // namespace
