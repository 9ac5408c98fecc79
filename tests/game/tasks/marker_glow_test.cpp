// Marker glows follow their marker; one-off effects burst once and go.
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "tests/game/tasks/task_fixture.h"

namespace tasks_test {
namespace {

// Runs small scenes for two visual effects: a glow that shows or hides with a marker, and an
// effect object that bursts once and then removes itself. The first test is table driven: each
// case builds a slot with a glow child, reads whether the glow's column renders, uses the marker
// up through a function pointer, runs one frame and reads the column again. The second looks at
// the burst right after loading and then on both sides of the effect's lifetime.
TEST(MarkerGlow, TheGlowShowsExactlyWhileItsMarkerIsAndTheDoneMarkOnceItIsUsed) {
  struct Case {
    const char* name;
    const char* marker;        // the marked object's components
    const char* glowFields;    // MarkerGlow's fields
    void (*useUp)(engine::GameObject& marked);
    // The defaults fit a glow that shows until its marker goes; the two whenUsed cases override
    // them.
    bool before = true, after = false;  // the glow shown before and after
  };
  const Case cases[] = {
      {"the parent's renderer", "[{type: MeshRenderer}, {type: BoxCollider}]", "{}",
       [](engine::GameObject& m) { m.getComponent<engine::Renderer>()->setEnabled(false); }},
      {"the parent's trigger", "[{type: BoxCollider, fields: {isTrigger: true}}]", "{}",
       [](engine::GameObject& m) { m.getComponent<engine::BoxCollider>()->setEnabled(false); }},
      {"a named marker, deactivated", "[]", "{follows: {path: /Pad, type: MeshRenderer}}",
       [](engine::GameObject& m) { m.world().find("/Pad")->setActive(false); }},
      {"done: a used trigger", "[{type: BoxCollider, fields: {isTrigger: true}}]", "{whenUsed: true}",
       [](engine::GameObject& m) { m.getComponent<engine::BoxCollider>()->setEnabled(false); }, false, true},
      {"done: not for a marker put away unused", "[]", "{follows: {path: /Pad, type: MeshRenderer}, whenUsed: true}",
       [](engine::GameObject& m) { m.world().find("/Pad")->setActive(false); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskScene s;
    // Pad is a root of its own, so a case can follow it by path; a case without follows has only
    // Slot's components as its marker.
    s.load(std::string("  - {name: Pad, components: [{type: MeshRenderer}]}\n"
                       "  - name: Slot\n    components: ") + c.marker +
           "\n    children:\n      - name: Glow\n        components: [{type: MarkerGlow, fields: " + c.glowFields +
           "}]\n        children: [{name: Column, components: [{type: MeshRenderer}]}]\n");
    // Reads the renderer's enabled flag, which can be off while the object stays active.
    auto column = [&] { return s.comp<engine::Renderer>("/Slot/Glow/Column").enabled(); };
    s.w.step();
    EXPECT_EQ(column(), c.before);
    c.useUp(s.obj("/Slot"));
    s.w.step();
    EXPECT_EQ(column(), c.after);
    EXPECT_TRUE(s.obj("/Slot/Glow").activeSelf()) << "the glow's object stays, ready to show again";
  }
}

TEST(EffectBurst, AnEffectBurstsOnceStopsEmittingAndRemovesItself) {
  TaskScene s;
  s.load("  - name: Blast\n    components: [{type: EffectBurst, fields: {count: 25, lifetime: 1}}]\n"
         "    children: [{name: Fire, components: [{type: ParticleEmitter, fields: {rate: 50, lifetime: 5}}]}]\n");
  auto& fire = s.comp<engine::ParticleEmitter>("/Blast/Fire");
  // load has already run a frame, so the burst is over: 25 particles exist although the emitter's
  // own rate is off.
  EXPECT_FALSE(fire.emit);
  EXPECT_GE(fire.particleCount(), 25u);
  // The effect's lifetime of 1 decides, not the particles' 5: present after 0.9 seconds, gone
  // after 1.1.
  s.w.advance(0.9);
  EXPECT_NE(s.w.world.find("/Blast"), nullptr);
  s.w.advance(0.2);
  EXPECT_EQ(s.w.world.find("/Blast"), nullptr);
}

}  // namespace
}  // namespace tasks_test
