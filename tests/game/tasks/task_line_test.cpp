// The task line: each kind of level's task steps advance its count, the last reads complete, every
// step is marked (the line swells, the hands feel it), and the game-over panel names the loss
// and how far the player got.
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "game/levels/game_over_panel.h"
#include "game/tasks/parking.h"
#include "game/tasks/particle_collision.h"
#include "game/tasks/pillar_detector.h"
#include "game/tasks/base_detector.h"
#include "game/tasks/road_creator_detector.h"
#include "game/tasks/roddetector.h"
#include "game/tasks/roller_patch_detector.h"
#include "game/tasks/task_line.h"
#include "game/tasks/water_detector.h"
#include "tests/game/tasks/task_fixture.h"

#include <functional>

namespace tasks_test {
namespace {

// Every object of a fixture stands apart from the others, so nothing touches until a test says so.
std::string apart() {
  // The counter is static and runs on across scenes and tests, so an object's position depends on
  // how many came before it. The first call gives x = 20 and the second 40; the hundredth gives
  // 2000 % 2000 = 0, after which positions repeat. A scene with more than 100 such objects would
  // therefore place some on top of each other.
  static int next = 0;
  return "    transform: {position: [" + std::to_string(20 * ++next % 2000) + ", 0, 0]}\n";
}

// Numbers the patches from 1, as the step lambdas do when they build paths such as /Crack1. Each
// one has a surface renderer, a collider and an inactive Heap as its first child.
std::string patches(const std::string& prefix, int n) {
  std::string yaml;
  for (int i = 1; i <= n; ++i) {
    yaml += "  - name: " + prefix + std::to_string(i) + "\n    tag: Patch\n" + apart() +
            "    components: [{type: MeshRenderer}, {type: BoxCollider}]\n"
            "    children: [{name: Heap, active: false}]\n";
  }
  return yaml;
}

/// A land machine root (body, car, name) → Body → [Frame →] Hitbox tagged "Player".
std::string machine(const std::string& name, bool paver = false, const std::string& noun = "truck") {
  // The extra Frame puts the hitbox three levels below the root instead of two, so a paver's
  // collider is /Paver/Body/Frame/Hitbox and a truck's is /Truck/Body/Hitbox.
  const std::string hitbox = "{name: Hitbox, tag: Player, components: [{type: BoxCollider}]}";
  return "  - name: " + name + "\n" + apart() +
         "    components: [{type: RigidBody, fields: {useGravity: false}}, {type: CarController},"
         " {type: MachineName, fields: {noun: \"" + noun + "\"}}]\n"
         "    children: [{name: Body, children: [" + (paver ? "{name: Frame, children: [" + hitbox + "]}" : hitbox) + "]}]\n";
}

// The parking pose is given as an absolute path to the bay's own child, so the name must be unique
// among the root objects. A bay created inactive has to be switched on by the test.
std::string bay(const std::string& name, bool active = true) {
  return "  - name: " + name + "\n    active: " + (active ? "true" : "false") + "\n" + apart() +
         "    components: [{type: MeshRenderer}, {type: BoxCollider, fields: {isTrigger: true}},"
         " {type: Parking, fields: {parkingPos: /" + name + "/Pose}}]\n"
         "    children: [{name: Pose}]\n";
}

// The fields text is pasted in unchanged and must be a YAML flow map; the default {} leaves the
// detector's fields alone.
std::string slot(const std::string& name, const std::string& detector, bool active, const std::string& fields = "{}") {
  return "  - name: " + name + "\n    active: " + (active ? "true" : "false") + "\n" + apart() +
         "    components: [{type: MeshRenderer}, {type: BoxCollider, fields: {isTrigger: true}}, {type: " + detector +
         ", fields: " + fields + "}]\n";
}

// The collider and the marker are switched together, so an unarmed load starts in the state that a
// delivery into the slot before it is expected to change.
std::string load(const std::string& name, const std::string& tag, bool armed) {
  return "  - name: " + name + "\n    tag: " + tag + "\n" + apart() +
         "    components: [{type: RigidBody, fields: {isKinematic: true}}, {type: BoxCollider, enabled: " +
         (armed ? "true" : "false") + "}]\n"
         "    children: [{name: Marker, active: " + (armed ? "true" : "false") + "}]\n";
}

// The panel starts inactive because the tests expect the task line to bring it up. The sound does
// not play on awake, so a playing source can only mean that something started it.
const char* kHud = R"(
  - name: Hud
    active: false
    children: [{name: Line, components: [{type: Text}, {type: AudioSource, fields: {clip: task_step, playOnAwake: false}}]}]
)";

struct LineScene : TaskScene {
  void build(const std::string& objects, const std::string& stages) {
    // The stages text is spliced in directly below the stages key, so its entries must be indented
    // by twelve spaces and end in a newline.
    load(std::string(kHud) + objects +
         "  - name: Level\n    components:\n      - type: TaskLine\n        fields:\n"
         "          label: {path: /Hud/Line, type: Text}\n          stages:\n" + stages);
  }
  std::string line() { return comp<engine::ui::Text>("/Hud/Line").text; }
  game::TaskLine& taskLine() { return comp<game::TaskLine>("/Level"); }
  void pour(const std::string& patch) {
    // Calls the collision handler directly, so no particles have to fly. The wait covers the time
    // a patch takes to settle: the swelling test finds no step after 0.4 seconds and one after
    // 0.55, so 0.6 is enough.
    comp<game::ParticleCollision>("/Chute").onParticleCollision(obj(patch));
    w.advance(0.6);
  }
  void arrive(const std::string& at, const std::string& hitbox) {
    // Sends the trigger message by hand; the machine stays where it is and its hitbox need not
    // touch the bay.
    comp<game::Parking>(at).onTriggerEnter(comp<engine::Collider>(hitbox));
    w.advance(0.1);
  }
};

// After act has run, the test steps one more frame and compares the task line with the expected
// text.
struct Step {
  std::string what;
  std::function<void(LineScene&)> act;
  std::string line;  ///< what the task line reads afterwards
};

// One row of the table. Its steps run in order on one scene, so each starts from the state that
// the previous one left behind.
struct Kind {
  std::string name;
  std::string objects;
  std::string stages;
  std::string before;  ///< the line at the start
  std::vector<Step> steps;
};

// Derives the expected line for n equal steps. With n = 3 and the text "Pave through the gates",
// the first two read "Pave through the gates  1/3" and "Pave through the gates  2/3", with two
// spaces before the count; the third reads "Complete: 3/3 gates passed".
std::vector<Step> counted(int n, const std::string& text, const std::string& counted,
                          const std::function<void(LineScene&, int)>& act) {
  std::vector<Step> steps;
  for (int i = 1; i <= n; ++i) {
    const std::string count = std::to_string(i) + "/" + std::to_string(n);
    // Both act and i are captured by value: the steps are returned and run later, when the loop
    // variable and the caller's temporary function are gone.
    steps.push_back({"step " + std::to_string(i), [act, i](LineScene& s) { act(s, i); },
                     i < n ? text + "  " + count : "Complete: " + count + " " + counted});
  }
  return steps;
}

std::vector<Kind> kinds() {
  std::vector<Kind> out;
  out.push_back({"cracks filled by the pour", "  - {name: Chute, components: [{type: ParticleCollision}]}\n" + patches("Crack", 9),
                 "            - {text: Fill the cracks, counted: cracks filled, parts: [/Chute]}\n", "Fill the cracks  0/9",
                 counted(9, "Fill the cracks", "cracks filled",
                         [](LineScene& s, int i) { s.pour("/Crack" + std::to_string(i)); })});
  out.push_back({"patches rolled flat", "  - {name: Roller, components: [{type: RollerPatchDetector}]}\n" + patches("Patch", 10),
                 "            - {text: Roll the patches flat, counted: patches rolled, parts: [/Roller]}\n",
                 "Roll the patches flat  0/10",
                 counted(10, "Roll the patches flat", "patches rolled", [](LineScene& s, int i) {
                   // The patch is handed to the roller's trigger by hand, followed by the same 0.6
                   // second wait that pour uses.
                   s.enter<game::RollerPatchDetector>("/Roller", "/Patch" + std::to_string(i));
                   s.w.advance(0.6);
                 })});
  std::string gates;
  for (int i = 1; i <= 3; ++i) {
    // Chains the gates: 1 names 2 and 2 names 3, while the last gets an empty string, which leaves
    // NextDetector out of its fields. Only the first gate starts active.
    const std::string next = i < 3 ? "/Gate" + std::to_string(i + 1) : "";
    gates += "  - name: Gate" + std::to_string(i) + "\n    active: " + (i == 1 ? "true" : "false") + "\n" + apart() +
             "    components: [{type: BoxCollider, fields: {isTrigger: true}}, {type: RoadCreatorDetector, fields: {" +
             (next.empty() ? "" : "NextDetector: " + next + ", ") + "NewPos: /Stretch}}]\n";
  }
  out.push_back({"gates passed by the paver", gates + "  - {name: Stretch}\n" + machine("Paver", true, "paving machine"),
                 "            - {text: Pave through the gates, counted: gates passed, parts: [/Gate1, /Gate2, /Gate3]}\n",
                 "Pave through the gates  0/3",
                 counted(3, "Pave through the gates", "gates passed", [](LineScene& s, int i) {
                   // The paver's hitbox lies below Frame, so this path has one level more than a
                   // truck's.
                   s.enter<game::RoadCreatorDetector>("/Gate" + std::to_string(i), "/Paver/Body/Frame/Hitbox");
                   s.w.advance(3.1);
                 })});
  // The bay stage has no counted text, so its line is the bare instruction and gives way to "0/2"
  // once the truck has parked. The second stage adds up two parts of different types, a
  // PillarDetector and a BaseDetector.
  out.push_back({"a bay, then pillars into their slots",
                 bay("Bay") + machine("Truck") + load("Pillar1", "Base", true) + load("Pillar2", "Base", false) +
                     slot("Slot1", "PillarDetector", true, "{Next: /Pillar2, NextDetector: /Slot2}") +
                     slot("Slot2", "BaseDetector", false),
                 "            - {text: Park in the bay, parts: [/Bay]}\n"
                 "            - {text: Stand the pillars, counted: pillars placed, parts: [/Slot1, /Slot2]}\n",
                 "Park in the bay",
                 {{"park", [](LineScene& s) { s.arrive("/Bay", "/Truck/Body/Hitbox"); }, "Stand the pillars  0/2"},
                  {"first pillar",
                   [](LineScene& s) {
                     s.enter<game::PillarDetector>("/Slot1", "/Pillar1");
                     // Just past the 2 second glide, so the first pillar has arrived before the
                     // line is read.
                     s.w.advance(2.1);
                   },
                   "Stand the pillars  1/2"},
                  {"last pillar",
                   [](LineScene& s) {
                     s.enter<game::BaseDetector>("/Slot2", "/Pillar2");
                     // The last slot takes 3 seconds to finish, longer than the ordinary slot,
                     // hence the longer wait.
                     s.w.advance(3.1);
                   },
                   "Complete: 2/2 pillars placed"}}});
  // The stage's parts are the Detector children, not the bundles themselves. Bundle2 starts
  // inactive and Grid2 has its collider off; both are named by Rods1, the object that Bundle1's
  // detector refers to. These objects are spaced along z, away from the row along x that apart()
  // fills.
  out.push_back({"a bay, then rod bundles onto their grids",
                 bay("Bay") + machine("Truck") +
                     "  - {name: Bundle1, transform: {position: [0, 0, 100]}, children: [{name: Detector, components: [{type: BoxCollider, fields: {isTrigger: true}},"
                     " {type: Roddetector, fields: {ResRods: /Rods1}}]}]}\n"
                     "  - {name: Bundle2, active: false, transform: {position: [0, 0, 200]}, children: [{name: Detector, components: [{type: BoxCollider, fields: {isTrigger: true}},"
                     " {type: Roddetector, fields: {ResRods: /Rods2}}]}]}\n"
                     "  - {name: Grid1, tag: Grid, transform: {position: [0, 0, 300]}, components: [{type: BoxCollider}], children: [{name: Marker}]}\n"
                     "  - {name: Grid2, tag: Grid, transform: {position: [0, 0, 400]}, components: [{type: BoxCollider, enabled: false}], children: [{name: Marker, active: false}]}\n"
                     "  - {name: Rods1, active: false, components: [{type: RodPlacingMech, fields: {NextDetector: /Bundle2, NextGrid: /Grid2}}]}\n"
                     "  - {name: Rods2, active: false, components: [{type: RodPlacingMech}]}\n",
                 "            - {text: Park on the promenade, parts: [/Bay]}\n"
                 "            - {text: Lower the rod bundles, counted: rod bundles placed, parts: [/Bundle1/Detector, /Bundle2/Detector]}\n",
                 "Park on the promenade",
                 {{"park", [](LineScene& s) { s.arrive("/Bay", "/Truck/Body/Hitbox"); }, "Lower the rod bundles  0/2"},
                  {"first bundle",
                   [](LineScene& s) {
                     s.enter<game::Roddetector>("/Bundle1/Detector", "/Grid1");
                     s.w.advance(0.2);
                   },
                   "Lower the rod bundles  1/2"},
                  {"second bundle",
                   [](LineScene& s) {
                     s.enter<game::Roddetector>("/Bundle2/Detector", "/Grid2");
                     s.w.advance(0.2);
                   },
                   "Complete: 2/2 rod bundles placed"}}});
  // The mixer's two blocks: a stage left short (3 of 4 cells) gives way once the next bay is used.
  out.push_back({"two blocks poured from two bays",
                 bay("Bay1") + bay("Bay2", false) + machine("Mixer") +
                     "  - {name: Chute, components: [{type: ParticleCollision}]}\n" + patches("Cell", 9),
                 "            - {text: Park past the broken block, parts: [/Bay1]}\n"
                 "            - {text: Press Mixture to pour, counted: cells filled, parts: [/Chute], goal: 4}\n"
                 "            - {text: Next block and park there, parts: [/Bay2]}\n"
                 "            - {text: Pour the coal, counted: cells filled, parts: [/Chute]}\n",
                 "Park past the broken block",
                 {{"park", [](LineScene& s) { s.arrive("/Bay1", "/Mixer/Body/Hitbox"); }, "Press Mixture to pour  0/4"},
                  {"three cells",
                   [](LineScene& s) {
                     // Stops one short of the stage's goal of 4, so that the next step can show an
                     // unfinished stage being left behind.
                     for (int i = 1; i <= 3; ++i) s.pour("/Cell" + std::to_string(i));
                   },
                   "Press Mixture to pour  3/4"},
                  {"second bay",
                   [](LineScene& s) {
                     // No field in this scene refers to Bay2, so the step has to switch it on
                     // itself.
                     s.obj("/Bay2").setActive(true);
                     s.arrive("/Bay2", "/Mixer/Body/Hitbox");
                   },
                   "Pour the coal  3/9"},
                  {"the rest",
                   [](LineScene& s) {
                     // Both pouring stages read the same chute, whose count is not reset between
                     // them. The three earlier cells therefore still count, the last stage opens
                     // at 3/9, and cells 4 to 9 bring it to 9.
                     for (int i = 4; i <= 9; ++i) s.pour("/Cell" + std::to_string(i));
                   },
                   "Complete: 9/9 cells filled"}}});
  return out;
}

TEST(TaskLine, EachKindOfLevelCountsItsStepsAndTheLastReadsComplete) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    // A new scene for each kind, so counts and the manager's state cannot carry over from the row
    // before.
    LineScene s;
    s.build(kind.objects, kind.stages);
    EXPECT_TRUE(s.obj("/Hud").activeSelf()) << "the line's panel comes up with the level";
    s.w.step();
    EXPECT_EQ(s.line(), kind.before);
    for (const Step& step : kind.steps) {
      SCOPED_TRACE(step.what);
      step.act(s);
      s.w.step();
      EXPECT_EQ(s.line(), step.line);
    }
    EXPECT_TRUE(s.taskLine().complete());
    // Counts the error lines of the whole run, so an error logged in an earlier step fails the row
    // here.
    EXPECT_EQ(s.errors(), 0u);
  }
}

TEST(TaskLine, EveryStepSwellsTheLineAndIsFelt) {
  LineScene s;
  s.build("  - {name: Chute, components: [{type: ParticleCollision}]}\n" + patches("Crack", 3),
          "            - {text: Fill the cracks, counted: cracks filled, parts: [/Chute]}\n");
  engine::Input& input = s.w.world.input();
  // The later checks compare with this starting value instead of assuming that it is zero.
  const std::uint64_t before = input.vibrationsAsked();
  auto& chime = s.comp<engine::AudioSource>("/Hud/Line");
  // Goes to the handler directly because pour would wait 0.6 seconds and skip the moment just
  // before the count changes.
  s.comp<game::ParticleCollision>("/Chute").onParticleCollision(s.obj("/Crack1"));
  s.w.advance(0.4);
  EXPECT_FALSE(chime.isPlaying()) << "not before the step is done";
  s.w.advance(0.15);  // the heap has settled: the count went up
  EXPECT_TRUE(chime.isPlaying());
  // The swell is short: clearly above normal size a tenth of a second after the step was seen, and
  // exactly 1 again half a second later.
  s.w.advance(0.1);
  EXPECT_GT(s.obj("/Hud/Line").transform().localScale().x, 1.05f) << "swelling";
  EXPECT_EQ(input.vibrationsAsked(), before + 1);
  s.w.advance(0.5);
  EXPECT_FLOAT_EQ(s.obj("/Hud/Line").transform().localScale().x, 1.0f) << "back to its size";

  // Vibration is switched off at the input, not at the task line, so the next step must still
  // count while no request is added.
  input.setVibrationEnabled(false);
  s.pour("/Crack2");
  s.w.step();
  EXPECT_EQ(input.vibrationsAsked(), before + 1) << "switched off: nothing asked of the devices";
  // The scene holds only three cracks, yet the total reads 9: it does not come from the number of
  // patches present.
  EXPECT_EQ(s.line(), "Fill the cracks  2/9");
}

// --- the game-over panel ---------------------------------------------------------------------

struct LossScene : LineScene {
  // Hides the two-argument build of LineScene. The extra objects go at the end of the list, so
  // they must be whole root entries in the same two-space indentation.
  void build(const std::string& extra) {
    LineScene::build("  - {name: Chute, components: [{type: ParticleCollision}]}\n" + patches("Crack", 9) +
                         machine("Roller", false, "road roller") + machine("Truck") +
                         "  - name: River\n    transform: {position: [0, 0, -500]}\n    components: [{type: BoxCollider, fields: {isTrigger: true}}, {type: WaterDetector}]\n"
                         "  - name: GameOver\n    active: false\n"
                         "    components: [{type: GameOverPanel, fields: {reason: {path: /GameOver/Reason, type: Text},"
                         " progress: {path: /GameOver/Progress, type: Text}}}]\n"
                         "    children: [{name: Reason, components: [{type: Text}]}, {name: Progress, components: [{type: Text}]}]\n" +
                         extra,
                     "            - {text: Fill the cracks, counted: cracks filled, parts: [/Chute]}\n");
    // The panel is handed to the manager only after loading, because neither the manager nor the
    // panel exists before that.
    game::GameManager::Instance()->pnGameOver = obj("/GameOver");
  }
  std::string text(const std::string& path) { return comp<engine::ui::Text>(path).text; }
};

TEST(GameOverPanel, NamesEachKindOfLossAndTheProgressReached) {
  struct Case {
    std::string name;
    std::string extra;
    // Brings about the loss on a scene where six of nine cracks are already filled.
    std::function<void(LossScene&)> lose;
    std::string reason;
  };
  const Case cases[] = {
      {"the countdown ran out", "  - {name: Clock, components: [{type: CountDownTimer, fields: {InitialTimeInSeconds: 6}}]}\n",
       [](LossScene& s) { s.w.advance(4.0); }, "Time's up"},
      {"the truck in the river", "",
       [](LossScene& s) {
         // The fall is reported by hand, and the wait gives the panel time to come up before it is
         // checked.
         s.enter<game::WaterDetector>("/River", "/Truck/Body/Hitbox");
         s.w.advance(2.2);
       },
       "The truck fell into the river"},
      {"the roller in the river", "",
       [](LossScene& s) {
         // The first machine to fall must decide the wording; the truck follows at once, within
         // the same wait.
         s.enter<game::WaterDetector>("/River", "/Roller/Body/Hitbox");
         s.enter<game::WaterDetector>("/River", "/Truck/Body/Hitbox");  // a second fall changes nothing
         s.w.advance(2.2);
       },
       "The road roller fell into the river"},
      {"lost by a scene binding", "", [](LossScene&) { game::GameManager::Instance()->GameOver(); }, "The mission failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LossScene s;
    s.build(c.extra);
    // Six pours take 3.6 seconds, so the 6 second countdown is still running when they end; the 4
    // seconds added by that case bring it to 7.6 and past zero.
    for (int i = 1; i <= 6; ++i) s.pour("/Crack" + std::to_string(i));
    c.lose(s);
    s.w.step();
    ASSERT_TRUE(s.obj("/GameOver").activeSelf());
    EXPECT_EQ(s.text("/GameOver/Reason"), c.reason);
    // The progress is the same in every case: it depends on the work done, not on the kind of
    // loss.
    EXPECT_EQ(s.text("/GameOver/Progress"), "6 of 9 cracks filled");
  }
}

TEST(GameOverPanel, ProgressBeforeTheFirstCountIsTheNextStageThatCounts) {
  LineScene s;
  // The current stage is the bay, which has no counted text, so the summary must look ahead to the
  // slot stage. With one slot and nothing delivered that gives 0 of 1.
  s.build(bay("Bay") + slot("Slot1", "BaseDetector", true),
          "            - {text: Park in the bay, parts: [/Bay]}\n"
          "            - {text: Stand the pillar, counted: pillar placed, parts: [/Slot1]}\n");
  EXPECT_EQ(s.taskLine().progressSummary(), "0 of 1 pillar placed");
}

}  // namespace
}  // namespace tasks_test
