// The mark of where a pour lands: on the ground at the end of the pour's path, hidden while the
// pour is off.
#include "engine/render/mesh_renderer.h"
#include "engine/physics/physics_system.h"
#include "engine/render/particle_emitter.h"
#include "tests/support/sandbox.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

namespace {

// A flat ground with its top at y = 0.5, a nozzle 2.5 m over it, and the mark.
std::string scene(const std::string& nozzleRotation, float speed) {
  return "objects:\n"
         "  - {name: Ground, transform: {position: [0, 0, 0]}, components: [{type: BoxCollider, fields: {size: [80, 1, 80]}}]}\n"
         "  - name: Nozzle\n    transform: {position: [3, 3, 5], rotation: " + nozzleRotation + "}\n"
         "    components: [{type: ParticleEmitter, fields: {speed: " + std::to_string(speed) +
         ", gravity: 1, lifetime: 3, collisions: true, collidesWith: [0]}}]\n"
         "  - name: Mark\n    components: [{type: PourMark, fields: {pour: {path: /Nozzle, type: ParticleEmitter}, lift: 0.05}}]\n"
         "    children: [{name: Ring, components: [{type: MeshRenderer}]}]\n";
}

TEST(PourMark, LiesWhereThePourLands) {
  struct Case {
    const char* name;
    std::string rotation;
    float speed;
    engine::Vec3 landing;  // the ballistic landing on the ground's top, lifted
  };
  // Thrown level along +x at 4 m/s from 2.5 m up: it falls for sqrt(2 * 2.5 / 9.81) = 0.714 s.
  const Case cases[] = {
      {"straight down", "[90, 0, 0]", 2.0f, {3.0f, 0.55f, 5.0f}},
      {"thrown level", "[0, 90, 0]", 4.0f, {3.0f + 4.0f * 0.7139f, 0.55f, 5.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Sandbox w;
    engine::ParticlePhysics hook;  // as the game installs it: particles ask the physics world
    hook.segmentCast = [&w](const engine::Vec3& from, const engine::Vec3& to, engine::LayerMask mask) -> std::optional<engine::ParticleHit> {
      if (auto hit = w.physics.segmentCast(from, to, mask)) return engine::ParticleHit{&hit->gameObject(), hit->point, hit->normal};
      return std::nullopt;
    };
    w.world.provide(hook);
    if (auto error = testing_support::loadYaml(w, scene(c.rotation, c.speed))) FAIL() << error->text();
    w.step(2);
    const engine::Vec3 at = w.position("/Mark");
    EXPECT_NEAR(at.x, c.landing.x, 0.1f);
    EXPECT_NEAR(at.y, c.landing.y, 0.01f);
    EXPECT_NEAR(at.z, c.landing.z, 0.01f);
    EXPECT_TRUE(w.object("/Mark/Ring").getComponent<engine::Renderer>()->enabled());
    w.object("/Nozzle").getComponent<engine::ParticleEmitter>()->emit = false;
    w.step();
    EXPECT_FALSE(w.object("/Mark/Ring").getComponent<engine::Renderer>()->enabled()) << "no pour, no mark";
  }
}

}  // namespace
