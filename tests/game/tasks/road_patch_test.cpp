// Road patching: filling by a pour, rolling flat, removal by the paver, and patches that lack
// a piece.
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "game/tasks/particle_collision.h"
#include "game/tasks/road_patch_detector.h"
#include "game/tasks/roller_patch_detector.h"
#include "tests/game/tasks/task_fixture.h"

namespace tasks_test {
namespace {

/// n patches in a row along x, each with its surface, its box collider and a raised heap.
std::string patches(int n, float spacing = 3.0f) {
  std::string yaml;
  for (int i = 1; i <= n; ++i) {
    // Numbering starts at 1, so Patch1 lies at x = 3 and Patch2 at x = 6. The patches are 1 unit
    // wide, which leaves a gap of 2 units between neighbours.
    yaml += "  - name: Patch" + std::to_string(i) + "\n"
            "    tag: Patch\n"
            "    transform: {position: [" + std::to_string(spacing * static_cast<float>(i)) + ", 0, 0]}\n"
            "    components: [{type: MeshRenderer}, {type: BoxCollider, fields: {size: [1, 0.2, 1]}}]\n"
            "    children: [{name: Heap, active: false, transform: {scale: [1, 0.8, 1]}}]\n";
  }
  return yaml;
}

struct PatchScene : TaskScene {
  // Chute, Roller and Paver have no colliders here, so the tests report contacts to them by hand.
  // Kerb has a renderer and a box collider like a patch but lacks the Patch tag, which makes it
  // the object that must be left alone. With n = 0 the scene holds no patches but those in extra.
  void loadPatches(int n, const std::string& extra = "") {
    load("  - {name: Chute, components: [{type: ParticleCollision}]}\n"
         "  - {name: Roller, components: [{type: RollerPatchDetector}]}\n"
         "  - {name: Paver, components: [{type: RoadPatchDetector}]}\n"
         "  - {name: Kerb, components: [{type: MeshRenderer}, {type: BoxCollider}]}\n" +
         patches(n) + extra);
  }
  std::string patch(int i) { return "/Patch" + std::to_string(i); }
  // Stands for a single particle hit, without an emitter or the physics query.
  void pourOn(int i) { comp<game::ParticleCollision>("/Chute").onParticleCollision(obj(patch(i))); }
  void roll(int i) { enter<game::RollerPatchDetector>("/Roller", patch(i)); }
  bool surfaceShown(int i) { return comp<engine::Renderer>(patch(i)).enabled(); }
  bool hittable(int i) { return comp<engine::BoxCollider>(patch(i)).enabled(); }
  engine::GameObject& heap(int i) { return obj(patch(i) + "/Heap"); }
};

class RoadPatchTest : public ::testing::Test, public PatchScene {};

TEST_F(RoadPatchTest, EachPouredPatchIsFilledAndTheNinthSettledHeapCompletesTheLevel) {
  loadPatches(10);
  auto& pour = comp<game::ParticleCollision>("/Chute");
  pour.onParticleCollision(obj("/Kerb"));
  EXPECT_TRUE(comp<engine::Renderer>("/Kerb").enabled()) << "not a patch: untouched";
  for (int i = 1; i <= 8; ++i) pourOn(i);
  EXPECT_FALSE(surfaceShown(1));
  EXPECT_FALSE(hittable(1));
  EXPECT_TRUE(heap(1).activeSelf());
  w.advance(1.0);
  // A poured heap sinks from its starting height scale of 0.8 to 0.25.
  EXPECT_FLOAT_EQ(heap(1).transform().localScale().y, 0.25f);
  EXPECT_EQ(pour.fills(), 8);
  pourOn(9);
  // The fill is counted at the hit, but completion waits for the heap: not yet after 0.4 seconds,
  // done by 0.55.
  w.advance(0.4);
  EXPECT_FALSE(completed()) << "not at the ninth hit";
  w.advance(0.15);
  EXPECT_TRUE(completed()) << "once the ninth heap has settled";
  pourOn(10);
  w.advance(1.0);
  EXPECT_EQ(pour.fills(), 10);
  // Counting goes on past the ninth fill, so completion must be tied to reaching nine and not to
  // having nine or more.
  EXPECT_EQ(completions(), 1u) << "the tenth fill completes nothing more";
}

TEST_F(RoadPatchTest, APourOfManyParticlesFillsEachPatchOnce) {
  loadPatches(1);
  // The physics query particles use, as the game installs it.
  engine::ParticlePhysics hook;
  // Turns a physics hit into the form particles expect; an empty result means that the segment met
  // nothing.
  hook.segmentCast = [this](const engine::Vec3& from, const engine::Vec3& to,
                            engine::LayerMask mask) -> std::optional<engine::ParticleHit> {
    if (auto hit = w.physics.segmentCast(from, to, mask)) return engine::ParticleHit{&hit->gameObject(), hit->point, hit->normal};
    return std::nullopt;
  };
  w.world.provide(hook);
  engine::GameObject& chute = obj("/Chute");
  // Right above Patch1, which lies at x = 3.
  chute.transform().setPosition({3.0f, 2.0f, 0.0f});
  chute.transform().setEulerAngles({90.0f, 0.0f, 0.0f});  // pours straight down
  auto* emitter = chute.addComponent<engine::ParticleEmitter>();
  emitter->collisions = true;
  // No continuous emission, so the 50 particles of the burst are the whole pour. Zero spread and
  // zero speed variation send them down the same line at the same speed.
  emitter->rate = 0.0f;
  emitter->spread = 0.0f;
  emitter->speedRandom = 0.0f;
  emitter->speed = 10.0f;
  emitter->seed = 7;
  w.step(2);
  emitter->burst(50);
  // At 10 units per second the patch's top, 1.9 units below, is reached in about 0.2 seconds, so
  // the whole burst has time to land.
  w.advance(1.0);
  // 50 particles and one fill: the first hit switches the patch's collider off and later ones must
  // not count again.
  EXPECT_EQ(comp<game::ParticleCollision>("/Chute").fills(), 1);
  EXPECT_FALSE(hittable(1));
}

TEST_F(RoadPatchTest, RolledPatchesFlattenAndTheTenthCompletes) {
  loadPatches(11);
  auto& roller = comp<game::RollerPatchDetector>("/Roller");
  for (int i = 1; i <= 8; ++i) roll(i);
  // Part of the way through a flattening of about half a second: the collider is already off and
  // the heap is lower than 0.8 but not finished.
  w.advance(0.2);
  EXPECT_FALSE(hittable(1));
  EXPECT_LT(heap(1).transform().localScale().y, 0.8f);
  w.advance(0.4);
  EXPECT_EQ(roller.flattened(), 8) << "flattenings within 0.5 s of each other each count";
  // Rolling ends the opposite way to pouring: the heap is hidden and the surface is shown.
  EXPECT_FALSE(heap(1).activeSelf());
  EXPECT_TRUE(surfaceShown(1));
  roll(9);
  w.advance(0.2);
  roll(10);
  // Patch 9 has now had 0.6 seconds and is flat, patch 10 just 0.4. The next 0.2 finishes the
  // tenth.
  w.advance(0.4);
  EXPECT_FALSE(completed());
  w.advance(0.2);
  EXPECT_TRUE(completed());
  roll(11);
  w.advance(1.0);
  EXPECT_EQ(roller.flattened(), 11);
  EXPECT_EQ(completions(), 1u);
}

TEST_F(RoadPatchTest, ThePaverRemovesPatchesItTouches) {
  loadPatches(1);
  enter<game::RoadPatchDetector>("/Paver", "/Kerb");
  // The patch is deactivated within the call, so no time has to pass before the checks.
  enter<game::RoadPatchDetector>("/Paver", patch(1));
  EXPECT_TRUE(obj("/Kerb").activeSelf());
  EXPECT_FALSE(obj(patch(1)).activeSelf());
}

// Drum brings its own kinematic body and trigger, so the contact comes from the physics step
// instead of a direct call as in the other rolling tests.
TEST_F(RoadPatchTest, ThePatchAndRollerMeetThroughPhysics) {
  loadPatches(1,
              "  - name: Drum\n"
              "    transform: {position: [-5, 0, 0]}\n"
              "    components: [{type: RigidBody, fields: {isKinematic: true}}, {type: BoxCollider, fields: {isTrigger: true}},\n"
              "                 {type: RollerPatchDetector}]\n");
  // Runs a few steps while the drum is still 8 units from the patch, so the move that follows
  // creates a new contact.
  w.step(3);
  obj("/Drum").transform().setPosition({3.0f, 0.0f, 0.0f});
  w.advance(1.0);
  EXPECT_EQ(comp<game::RollerPatchDetector>("/Drum").flattened(), 1);
  EXPECT_TRUE(surfaceShown(1));
}

TEST(RoadPatchPieces, APatchLackingAPieceStopsItsStepWithOneErrorLine) {
  struct Case {
    const char* name;
    const char* patchYaml;
    const char* missing;
  };
  const Case cases[] = {
      {"no surface", "components: [{type: BoxCollider}]\n    children: [{name: Heap}]", "renderer"},
      {"no box collider", "components: [{type: MeshRenderer}, {type: SphereCollider}]\n    children: [{name: Heap}]",
       "box collider"},
      {"no heap", "components: [{type: MeshRenderer}, {type: BoxCollider}]", "first child"},
  };
  for (const Case& c : cases) {
    // Pouring and rolling need the same three pieces, so every case runs through both.
    for (const bool byRoller : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (byRoller ? ", rolled" : ", poured"));
      PatchScene t;
      t.loadPatches(0, std::string("  - name: Odd\n    tag: Patch\n    ") + c.patchYaml + "\n");
      // Three hits on the same broken patch must still give one error line, not three.
      for (int hit = 0; hit < 3; ++hit) {
        if (byRoller) t.enter<game::RollerPatchDetector>("/Roller", "/Odd");
        else t.comp<game::ParticleCollision>("/Chute").onParticleCollision(t.obj("/Odd"));
      }
      t.w.advance(1.0);
      const std::string who = byRoller ? "RollerPatchDetector" : "ParticleCollision";
      // The roller needs the surface at the end, when it shows it again. Without a renderer the
      // heap is therefore flattened and hidden before the error stops the step.
      const bool rollerNeedsNoSurfaceYet = byRoller && std::string(c.missing) == "renderer";
      EXPECT_EQ(t.errors(), 1u);
      EXPECT_TRUE(t.w.log.contains(who + ": /Odd has no " + c.missing));
      // A step that stopped early must not count towards the level.
      EXPECT_EQ(byRoller ? t.comp<game::RollerPatchDetector>("/Roller").flattened()
                         : t.comp<game::ParticleCollision>("/Chute").fills(),
                0);
      if (rollerNeedsNoSurfaceYet) {
        // This heap starts active, unlike those from patches(), so finding it inactive proves that
        // the flattening ran.
        EXPECT_FALSE(t.obj("/Odd/Heap").activeSelf()) << "flattened, then stopped";
      }
    }
  }
}

TEST_F(RoadPatchTest, AFlatteningWhosePatchOrRollerIsGoneMeanwhileDoesNothing) {
  loadPatches(2);
  roll(1);
  roll(2);
  // Destroyed while both flattenings are under way; the one for patch 2 has to finish regardless.
  w.world.destroy(obj(patch(1)));
  w.advance(1.0);
  EXPECT_EQ(comp<game::RollerPatchDetector>("/Roller").flattened(), 1) << "only the patch still there counts";
  roll(2);  // its collider is off: a repeat message alone still flattens again, harmlessly
  // The first flattening hid this heap. Showing it again makes a late callback visible, since that
  // would hide it once more.
  obj(patch(2) + "/Heap").setActive(true);
  // Removed before the second flattening can end, so its pending work has no roller left to act
  // for.
  w.world.destroy(obj("/Roller"));
  w.advance(1.0);
  EXPECT_TRUE(obj(patch(2) + "/Heap").activeSelf()) << "no callback ran for a roller that is gone";
  EXPECT_EQ(errors(), 0u);
}

}  // namespace
}  // namespace tasks_test
