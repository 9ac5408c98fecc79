// The joint machines: what one physics step of our own code costs with an excavator and a crane
// working at once (every joint axis held, so every joint moves and is limit-tested) and a load
// hanging on the hook: the two laws, the winch, the rope's look, the drop guide's ray and the
// height cue. Beside it, one whole frame of the same world (Bullet, the rope solver, the
// rendering-free rest of the frame) for scale.
#include "app/register_types.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/data/script_runner.h"
#include "engine/physics/physics_system.h"
#include "game/machines/cursor_controller.h"
#include "game/machines/excavator_control.h"
#include "game/machines/hook_drop_guide.h"
#include "game/machines/hook_height_cue.h"
#include "game/machines/mobile_crane_controller.h"
#include "game/machines/rope_line.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr double kStep = 0.02;

struct WorkSite {
  WorkSite() {
    app::registerAllTypes(engine::registry());
    engine::installPhysics(world);
    engine::installSceneFiles(world, std::string(RC_SOURCE_DIR) + "/scenes");
    if (!world.loadSceneNow("sandbox/crane")) return;
    engine::GameObject* excavatorTemplate = world.get<engine::SceneFileLoader>()->prefabTemplate("machines/excavator");
    if (!excavatorTemplate) return;
    engine::GameObject& excavator = world.instantiate(*excavatorTemplate);
    excavator.transform().setPosition({14.0f, 0.0f, 0.0f});
    // The crane picks Load1 up and lifts it, as the scripted run does.
    std::ifstream in(std::string(RC_SOURCE_DIR) + "/tests/e2e/crane/pick_up.yaml");
    std::stringstream script;
    script << in.rdbuf();
    engine::installScriptText(world, script.str(), "pick_up.yaml");
    for (int i = 0; i < 420; ++i) world.frame(kStep);
    hanging = world.find("/MobileCrane/CraneMount/CraneSuperstructure/Hook/Load1") != nullptr;
    excavatorControl = excavator.getComponent<game::ExcavatorControl>();
    crane = world.findObjectOfType<game::MobileCraneController>();
    winch = world.findObjectOfType<game::CursorController>();
    ropeLine = world.findObjectOfType<game::RopeLine>();
    guide = world.findObjectOfType<game::HookDropGuide>();
    cue = world.findObjectOfType<game::HookHeightCue>();
  }
  /// Turns every held axis round once every 32 steps.
  void turnAxesNowAndThen() {
    if ((steps_++ & 31) == 0) {
      direction_ = -direction_;
      holdAxes(direction_);
    }
  }
  bool ready() const { return hanging && excavatorControl && crane && winch && ropeLine && guide && cue; }
  /// Every joint axis held one way, turning round now and then so the joints keep moving
  /// instead of resting on a limit; the winch pays out and reels in by turns.
  void holdAxes(int direction) {
    for (const char* axis : {"ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm", "ExcvatorHand", "craneArm"}) {
      world.input().setAxis(axis, this, static_cast<float>(direction));
    }
    world.input().setAxis("ropeup", this, direction > 0 ? 1.0f : 0.0f);
    world.input().setAxis("ropedown", this, direction > 0 ? 0.0f : 1.0f);
    world.input().beginFrame();
  }

  engine::LogCapture quiet;
  engine::World world;
  bool hanging = false;
  game::ExcavatorControl* excavatorControl = nullptr;
  game::MobileCraneController* crane = nullptr;
  game::CursorController* winch = nullptr;
  game::RopeLine* ropeLine = nullptr;
  game::HookDropGuide* guide = nullptr;
  game::HookHeightCue* cue = nullptr;

 private:
  int steps_ = 0;
  int direction_ = 1;
};

void BM_JointMachinesOwnCodePerStep(benchmark::State& state) {
  WorkSite site;
  if (!site.ready()) {
    state.SkipWithError("the work site did not come up (or the load is not on the hook)");
    return;
  }
  for (auto _ : state) {
    site.turnAxesNowAndThen();
    site.excavatorControl->fixedUpdate();
    site.crane->fixedUpdate();
    site.winch->update();
    site.ropeLine->lateUpdate();
    site.guide->lateUpdate();
    site.cue->lateUpdate();
  }
}
BENCHMARK(BM_JointMachinesOwnCodePerStep)->Unit(benchmark::kMicrosecond);

void BM_JointMachinesWholeFrame(benchmark::State& state) {
  WorkSite site;
  if (!site.ready()) {
    state.SkipWithError("the work site did not come up (or the load is not on the hook)");
    return;
  }
  for (auto _ : state) {
    site.turnAxesNowAndThen();
    site.world.frame(kStep);
  }
}
BENCHMARK(BM_JointMachinesWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
