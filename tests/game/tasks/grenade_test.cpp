// The timed explosive: its fuse, the one blast, who is pushed and who takes damage.
#include "engine/audio/audio_source.h"
#include "engine/physics/rigid_body.h"
#include "game/tasks/grenade_effect.h"
#include "game/tasks/grenade_mechanism.h"
#include "tests/game/tasks/task_fixture.h"

namespace tasks_test {
namespace {

// Builds small scenes from YAML text, advances the world's clock and reads the result from the
// scene: root objects named Blast show that the grenade went off, children named Fire show who
// reacted, and body velocities show who was pushed. The map below holds the text behind the two
// effect names used in the scenes, so a spawned copy is recognised by the object name written
// here. GrenadeScene::build has to run before the helpers, which search the loaded world. The last
// test needs no scene and calls the value calculation directly.
const std::map<std::string, std::string> kEffects = {
    {"blast", "object: {name: Blast}"},
    {"fire", "object: {name: Fire}"},
};

// Gravity is off, so a speed above zero can come from the blast and not from falling. The
// indentation has to match the grenade's entry in build, because the pieces are joined into one
// YAML list.
std::string enemy(const std::string& name, float x, const std::string& extra = "") {
  return "  - name: " + name + "\n    tag: Enemy\n    transform: {position: [" + std::to_string(x) + ", 0, 0]}\n"
         "    components: [{type: RigidBody, fields: {useGravity: false}}, {type: BoxCollider, fields: {size: [0.2, 0.2, 0.2]}},\n"
         "                 {type: GrenadeEffect, fields: {FireParticles: fire, getDamage: true}}" + extra + "]\n";
}

struct GrenadeScene : TaskScene {
  // The sound does not play on awake, so a playing source later proves that the blast started it.
  // The radius of 8 puts an enemy at 6 within reach of the push although it is too far away for
  // damage.
  void build(float delay, const std::string& targets = "") {
    load("  - name: Grenade\n"
         "    components: [{type: AudioSource, fields: {clip: explosion, playOnAwake: false}},\n"
         "                 {type: grenadeMechanism, fields: {delay: " + std::to_string(delay) +
             ", radius: 8, ExplosionEffect: blast, sound: /Grenade}}]\n" + targets,
         1, kEffects);
  }
  // Looks at root objects alone: an effect parented to the grenade would not be counted, and it
  // would vanish together with it.
  std::size_t count(const std::string& name) {
    std::size_t n = 0;
    for (engine::GameObject* root : w.world.roots()) n += root->name() == name ? 1 : 0;
    return n;
  }
  // Counts direct children, one for each time the object reacted to a blast.
  std::size_t fires(const std::string& path) {
    std::size_t n = 0;
    for (engine::Transform* c : obj(path).transform().children()) n += c->gameObject().name() == "Fire" ? 1 : 0;
    return n;
  }
  float speed(const std::string& path) { return glm::length(comp<engine::RigidBody>(path).velocity()); }
};

class GrenadeTest : public ::testing::Test, public GrenadeScene {};

// Nothing advances the world after build, so the blast must already have happened when build
// returns.
TEST(GrenadeFuse, AFuseOfZeroOrLessExplodesOnTheFirstFrame) {
  for (const float delay : {0.0f, -2.0f}) {
    SCOPED_TRACE(delay);
    // A fresh scene for each delay, so the blast of the first pass cannot add to the count of the
    // second.
    GrenadeScene s;
    s.build(delay);
    EXPECT_TRUE(s.comp<game::grenadeMechanism>("/Grenade").exploded());
    EXPECT_EQ(s.count("Blast"), 1u);
  }
}

TEST_F(GrenadeTest, TheFuseBurnsOnGameTimeAndTheGrenadeExplodesOnceThenGoes) {
  build(3.0f);
  w.advance(1.0);
  w.world.setTimeScale(0.0f);
  // Had the paused time counted, the fuse would stand at 1 + 5 = 6 seconds, well past its 3.
  w.advance(5.0);
  w.world.setTimeScale(1.0f);
  // Game time is now 1.0 + 1.9 = 2.9, just short of the fuse; the next 0.15 brings it to 3.05.
  w.advance(1.9);
  EXPECT_FALSE(comp<game::grenadeMechanism>("/Grenade").exploded()) << "the pause held the fuse";
  w.advance(0.15);
  EXPECT_TRUE(comp<game::grenadeMechanism>("/Grenade").exploded());
  EXPECT_EQ(count("Blast"), 1u);
  EXPECT_TRUE(comp<engine::AudioSource>("/Grenade").isPlaying());
  // About 0.45 seconds after the blast, so the grenade still exists; the next 0.15 passes the half
  // second.
  w.advance(0.4);
  EXPECT_EQ(count("Blast"), 1u) << "never a second blast";
  EXPECT_NE(w.world.find("/Grenade"), nullptr);
  w.advance(0.15);
  EXPECT_EQ(w.world.find("/Grenade"), nullptr) << "removed half a second after the blast";
  EXPECT_EQ(count("Blast"), 1u) << "the effect is not the grenade's child";
}

TEST_F(GrenadeTest, TheBlastPushesEnemyBodiesAndDamagesThoseWithinFiveUnits) {
  build(0.1f,
        enemy("Near", 2.0f) + enemy("AtFive", -5.0f) + enemy("AtSix", 6.0f) +
            "  - name: Twin\n    tag: Enemy\n    transform: {position: [0, 0, 3]}\n"
            "    components: [{type: RigidBody, fields: {useGravity: false}}, {type: BoxCollider, fields: {size: [0.2, 0.2, 0.2]}},\n"
            "                 {type: SphereCollider, fields: {radius: 0.1}}, {type: GrenadeEffect, fields: {FireParticles: fire}}]\n"
            "  - name: Limb\n    transform: {position: [0, 0, -2]}\n"
            "    components: [{type: RigidBody, fields: {useGravity: false}}, {type: GrenadeEffect, fields: {FireParticles: fire}}]\n"
            "    children: [{name: Hand, tag: Enemy, components: [{type: BoxCollider, fields: {size: [0.2, 0.2, 0.2]}}]}]\n"
            "  - name: Crate\n    transform: {position: [0, 2, 0]}\n"
            "    components: [{type: RigidBody, fields: {useGravity: false}}, {type: BoxCollider, fields: {size: [0.2, 0.2, 0.2]}}]\n"
            "  - name: Dummy\n    tag: Enemy\n    transform: {position: [0, -2, 0]}\n"
            "    components: [{type: RigidBody, fields: {useGravity: false}}, {type: BoxCollider, fields: {size: [0.2, 0.2, 0.2]}}]\n");
  // Drops what loading logged, so the counts below cover the blast alone.
  w.log.clear();
  w.advance(0.2);
  ASSERT_TRUE(comp<game::grenadeMechanism>("/Grenade").exploded());
  struct Expect {
    const char* path;
    bool pushed;
    std::size_t fires;
  };
  const Expect expected[] = {
      {"/Near", true, 1},    // value 0.8
      {"/AtFive", true, 1},  // exactly 0.5
      {"/AtSix", true, 0},   // 0.4: pushed, not damaged
      {"/Twin", true, 2},    // two colliders on its body: twice
      {"/Limb", false, 0},   // its collider sits on a child without a body of its own
      {"/Crate", false, 0},  // not an enemy
      {"/Dummy", true, 0},   // an enemy without a reaction
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.path);
    // Compares two booleans, so a push on an object that should stay still fails as well.
    EXPECT_EQ(speed(e.path) > 0.0f, e.pushed);
    EXPECT_EQ(fires(e.path), e.fires);
  }
  // The value is 1 - distance / 10: Near at 2 units gives 0.8, AtFive gives 0.5. The twin at 3
  // units would log 0.7.
  EXPECT_EQ(w.log.count("Damage=0.8"), 1u);
  EXPECT_EQ(w.log.count("Damage=0.5"), 1u);
  EXPECT_EQ(w.log.count("Damage=0.7"), 0u) << "the twin does not log (getDamage off)";
  // Near has no children in its scene text, so child 0 is the fire spawned by the blast.
  const engine::Vec3 fireAt = obj("/Near").transform().child(0)->position();
  w.advance(0.5);
  EXPECT_NE(obj("/Near").transform().child(0)->position(), fireAt) << "the fire moves with its body";
}

// With radius 50 in the formula, distance 5 would give 0.9 instead of 0.5. The value is not
// clamped: 20 units give 1 - 20 / 10 = -1.
TEST(GrenadeValue, TheDamageValueFallsOffOverTenUnitsWhateverTheRadius) {
  game::grenadeMechanism g;
  g.radius = 50.0f;
  // A centre away from the origin shows that the distance between the two points counts, not the
  // target's own position.
  const engine::Vec3 centre{1.0f, 2.0f, 3.0f};
  struct Row {
    float distance, value;
  };
  for (const Row r : {Row{0, 1.0f}, Row{5, 0.5f}, Row{6, 0.4f}, Row{10, 0.0f}, Row{20, -1.0f}}) {
    EXPECT_NEAR(g.CalculateExplosionValue(centre, centre + engine::Vec3(0, r.distance, 0)), r.value, 1e-6f) << r.distance;
  }
}

}  // namespace
}  // namespace tasks_test
