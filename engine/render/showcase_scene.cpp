/*
 * Builds two scenes straight into a World and hands back the object that carries the camera. Both
 * start with the same sun and environment, then place built-in meshes through one helper that
 * creates an object, sets its transform and gives it a renderer. A vehicle is a root object with
 * its parts as children in local coordinates, so the root's position and heading carry the whole
 * machine. The mixer truck has to exist before the exhaust smoke, which is parented to it, and
 * before the orbit rig, which is anchored on it.
 */
#include "engine/render/showcase_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/orbit_camera_rig.h"
#include "engine/render/particle_emitter.h"

#include <cmath>

namespace engine {
namespace {

// With a parent, pos, euler and scale are local to it. The parents passed here are roots whose
// scale is not set, so part sizes keep the units of the ground; hanging a part under a scaled one
// would stretch it too.
GameObject& prim(World& w, const std::string& name, const char* mesh, const char* material, Vec3 pos, Vec3 scale,
                 Vec3 euler = Vec3(0.0f), Transform* parent = nullptr) {
  GameObject& go = w.createObject(name, parent);
  go.transform().setLocalPosition(pos);
  go.transform().setLocalEulerAngles(euler);
  go.transform().setLocalScale(scale);
  auto* r = go.addComponent<MeshRenderer>();
  r->setMesh(builtinMesh(mesh));
  r->setMaterial(builtinMaterial(material));
  return go;
}

// Both scenes call this, so a change made for the building site also changes what the benchmark
// draws.
void addLightAndAir(World& w) {
  GameObject& sun = w.createObject("Sun");
  sun.transform().setLocalEulerAngles({50.0f, 140.0f, 0.0f});
  auto* light = sun.addComponent<Light>();
  light->intensity = 1.05f;
  light->shadowDistance = 70.0f;
  GameObject& env = w.createObject("Environment");
  env.addComponent<RenderEnvironment>();
}

// The number in the name counts the children already under the parent, not just wheels: the mixer
// has four parts by then, so its first wheel is Wheel5. Parts added before the wheels shift these
// names.
GameObject& wheel(World& w, Transform* parent, Vec3 pos, float diameter, float width) {
  const std::string name = "Wheel" + std::to_string(parent->childCount() + 1);
  // The cylinder's axis is its local y, so width goes into the y scale and the 90 degree roll lays
  // the axle along x. Callers pass half the diameter as the height (0.55 for 1.1), which rests the
  // tyre on y = 0.
  return prim(w, name, "cylinder", "tyre", pos, {diameter, width, diameter}, {0.0f, 0.0f, 90.0f}, parent);
}

GameObject& mixerTruck(World& w, Vec3 pos, float heading) {
  GameObject& root = w.createObject("Mixture");
  root.transform().setLocalPosition(pos);
  root.transform().setLocalEulerAngles({0.0f, heading, 0.0f});
  Transform* t = &root.transform();
  prim(w, "Chassis", "box", "black", {0.0f, 0.75f, 0.0f}, {2.2f, 0.4f, 7.0f}, {}, t);
  prim(w, "Cab", "box", "orange", {0.0f, 1.7f, 2.6f}, {2.3f, 1.6f, 1.6f}, {}, t);
  prim(w, "Windshield", "box", "glass", {0.0f, 2.0f, 3.42f}, {2.0f, 0.8f, 0.05f}, {}, t);
  GameObject& drum = prim(w, "Drum", "capsule", "yellow", {0.0f, 2.2f, -1.0f}, {1.9f, 2.2f, 1.9f}, {70.0f, 0.0f, 0.0f}, t);
  // The drum turns slowly, as mixers do on the road.
  auto* anim = drum.addComponent<Animation>();
  AnimationClip spin;
  spin.name = "spin";
  spin.wrapMode = WrapMode::Loop;
  AnimationTrack tr;
  // The keys carry no position, so the drum keeps the one it was created with.
  tr.animatePosition = false;
  for (int k = 0; k <= 4; ++k) {
    AnimationKey key;
    key.time = static_cast<float>(k);
    // Each key repeats the 70 degree tilt the drum was created with, so only the roll changes.
    // Five keys run from 0 to 360 degrees over times 0 to 4; the last pose equals the first, so
    // the loop closes without a jump.
    key.rotation = {70.0f, 0.0f, static_cast<float>(k) * 90.0f};
    tr.keys.push_back(key);
  }
  // push_back stores a copy of the track, so its keys must be complete by now.
  spin.tracks.push_back(tr);
  anim->addClip(spin);
  // Has to match the name given to the clip above.
  anim->clip = "spin";
  for (float z : {2.6f, -0.6f, -2.4f}) {
    for (float x : {-1.15f, 1.15f}) wheel(w, t, {x, 0.55f, z}, 1.1f, 0.45f);
  }
  return root;
}

GameObject& roadRoller(World& w, Vec3 pos, float heading) {
  GameObject& root = w.createObject("RoadRoller");
  root.transform().setLocalPosition(pos);
  root.transform().setLocalEulerAngles({0.0f, heading, 0.0f});
  Transform* t = &root.transform();
  prim(w, "Body", "box", "yellow", {0.0f, 1.4f, -0.6f}, {1.8f, 1.2f, 2.6f}, {}, t);
  prim(w, "Seat", "box", "black", {0.0f, 2.3f, -0.9f}, {1.2f, 0.6f, 1.0f}, {}, t);
  prim(w, "Roof", "box", "yellow", {0.0f, 3.2f, -0.9f}, {1.6f, 0.1f, 1.6f}, {}, t);
  for (float x : {-0.7f, 0.7f}) prim(w, x < 0.0f ? "PostLeft" : "PostRight", "box", "black", {x, 2.7f, -0.2f}, {0.1f, 1.0f, 0.1f}, {}, t);
  // Both drums touch the ground because each centre sits at half its diameter: 0.8 for 1.6 here,
  // 0.7 for 1.4 at the rear.
  prim(w, "Drum", "cylinder", "steel", {0.0f, 0.8f, 1.6f}, {1.6f, 2.0f, 1.6f}, {0.0f, 0.0f, 90.0f}, t);
  prim(w, "RearDrum", "cylinder", "steel", {0.0f, 0.7f, -1.9f}, {1.4f, 2.0f, 1.4f}, {0.0f, 0.0f, 90.0f}, t);
  return root;
}

GameObject& crane(World& w, Vec3 pos, float heading) {
  GameObject& root = w.createObject("Crane");
  root.transform().setLocalPosition(pos);
  root.transform().setLocalEulerAngles({0.0f, heading, 0.0f});
  Transform* t = &root.transform();
  prim(w, "Chassis", "box", "red", {0.0f, 1.0f, 0.0f}, {2.4f, 0.8f, 8.0f}, {}, t);
  prim(w, "Cab", "box", "red", {0.0f, 2.0f, 3.2f}, {2.4f, 1.4f, 1.4f}, {}, t);
  GameObject& turret = prim(w, "Turret", "box", "yellow", {0.0f, 2.0f, -1.5f}, {2.0f, 1.2f, 2.4f}, {}, t);
  (void)turret;
  // The boom is 9 long and pitched by 40 degrees, so its tip lies 4.5 * cos(40), about 3.45, ahead
  // of its centre: z = 1.4 + 3.45 = 4.85. Rope and hook use that z, so a new length or angle means
  // moving them as well.
  prim(w, "Boom", "box", "yellow", {0.0f, 5.6f, 1.4f}, {0.6f, 0.6f, 9.0f}, {-40.0f, 0.0f, 0.0f}, t);
  prim(w, "Rope", "cylinder", "black", {0.0f, 6.0f, 4.85f}, {0.05f, 5.5f, 0.05f}, {}, t);
  prim(w, "Hook", "wedge", "steel", {0.0f, 3.1f, 4.85f}, {0.5f, 0.5f, 0.5f}, {}, t);
  for (float z : {2.8f, 0.5f, -1.5f, -3.0f}) {
    for (float x : {-1.2f, 1.2f}) wheel(w, t, {x, 0.6f, z}, 1.2f, 0.5f);
  }
  return root;
}

}  // namespace

GameObject& buildShowcaseScene(World& w) {
  addLightAndAir(w);

  // Ground on both banks, a river between them.
  prim(w, "GroundNorth", "plane", "grass", {0.0f, 0.0f, 85.0f}, {400.0f, 1.0f, 150.0f});
  prim(w, "GroundSouth", "plane", "grass", {0.0f, 0.0f, -88.0f}, {400.0f, 1.0f, 150.0f});
  prim(w, "RiverBed", "plane", "sand", {0.0f, -2.5f, 0.0f}, {400.0f, 1.0f, 30.0f});
  // Each bank box is 3 deep around 11.5, so it spans 10 to 13 from the middle of the river. Its
  // top is at y = 0, level with the grass, and its bottom at -2.5, level with the river bed.
  for (float side : {-1.0f, 1.0f}) {
    prim(w, side < 0.0f ? "BankSouth" : "BankNorth", "box", "dirt", {0.0f, -1.25f, side * 11.5f}, {400.0f, 2.5f, 3.0f});
  }
  // The water reaches 12 to either side, past the bank faces at 10, so its edges are hidden inside
  // the banks.
  auto& water = prim(w, "Water", "plane", "water", {0.0f, -0.9f, 0.0f}, {400.0f, 1.0f, 24.0f});
  water.getComponent<MeshRenderer>()->castShadows = false;

  // The road comes down from the north, crosses the bridge and bends away to the south-west.
  GameObject& road = w.createObject("Road");
  // Lifted slightly above the grass at y = 0; two surfaces at the same height would flicker
  // against each other.
  road.transform().setLocalPosition({0.0f, 0.02f, 0.0f});
  road.addComponent<MeshRenderer>()->setMaterial(builtinMaterial("road"));
  auto* strip = road.addComponent<RoadStrip>();
  // Stops at z = 15, where the ramp begins: the ramp covers 10 to 15 and the deck ends at 10. The
  // southern strip starts at -15 for the same reason.
  strip->points = {{0.0f, 0.0f, 160.0f}, {0.0f, 0.0f, 15.0f}};
  strip->width = 7.0f;
  // Points and width are set first, so the strip is built from them.
  strip->rebuild();
  GameObject& roadSouth = w.createObject("RoadSouth");
  roadSouth.transform().setLocalPosition({0.0f, 0.02f, 0.0f});
  roadSouth.addComponent<MeshRenderer>()->setMaterial(builtinMaterial("road"));
  auto* stripSouth = roadSouth.addComponent<RoadStrip>();
  stripSouth->points = {{0.0f, 0.0f, -15.0f}, {0.0f, 0.0f, -30.0f}, {-6.0f, 0.0f, -48.0f}, {-22.0f, 0.0f, -70.0f},
                        {-60.0f, 0.0f, -95.0f}};
  stripSouth->width = 7.0f;
  stripSouth->rebuild();
  // White edge lines make the road read at a glance.
  for (float x : {-3.2f, 3.2f}) prim(w, x < 0.0f ? "EdgeLineLeft" : "EdgeLineRight", "box", "white", {x, 0.13f, 40.0f}, {0.15f, 0.02f, 54.0f});

  // Damaged patches in the road, one already filled.
  for (int i = 0; i < 4; ++i) {
    GameObject& patch = w.createObject("Patch" + std::to_string(i + 1));
    patch.setTag("Patch");
    // Patches alternate between the two lanes, 5.5 apart along the road: the first is at x = -1.4,
    // z = 20, the second at x = 1.6, z = 25.5.
    patch.transform().setLocalPosition({(i % 2 ? 1.6f : -1.4f), 0.1f, 20.0f + 5.5f * static_cast<float>(i)});
    patch.transform().setLocalScale({2.6f, 1.0f, 2.2f});
    patch.addComponent<MeshRenderer>()->setMaterial(builtinMaterial(i == 0 ? "asphalt" : "patch"));
    auto* rp = patch.addComponent<RoadPatch>();
    rp->seed = i + 3;
    rp->rebuild();
  }

  // The bridge: a deck on two pier pairs, one slot still waiting for its pillar.
  prim(w, "Deck", "box", "concrete", {0.0f, 1.0f, 0.0f}, {8.0f, 0.5f, 20.0f});
  for (float x : {-3.9f, 3.9f}) prim(w, x < 0.0f ? "RailLeft" : "RailRight", "box", "steel", {x, 1.65f, 0.0f}, {0.15f, 0.8f, 20.0f});
  // Ramps from the banks up to the deck.
  prim(w, "RampNorth", "wedge", "asphalt", {0.0f, 0.62f, 12.5f}, {7.0f, 1.25f, 5.0f});
  prim(w, "RampSouth", "wedge", "asphalt", {0.0f, 0.62f, -12.5f}, {7.0f, 1.25f, 5.0f}, {0.0f, 180.0f, 0.0f});
  int pillars = 0;
  for (float z : {-5.0f, 5.0f}) {
    for (float x : {-2.5f, 2.5f}) {
      // This corner belongs to PillarSlot below, which repeats the position by hand. Skipping
      // before the counter is raised keeps the built names at Pillar1 to Pillar3.
      if (z > 0.0f && x > 0.0f) continue;
      prim(w, "Pillar" + std::to_string(++pillars), "cylinder", "concrete", {x, -0.9f, z}, {1.4f, 3.4f, 1.4f});
    }
  }
  prim(w, "PillarSlot", "cylinder", "slot", {2.5f, -0.9f, 5.0f}, {1.5f, 3.4f, 1.5f}).getComponent<MeshRenderer>()->castShadows =
      false;
  // A parking bay marker by the road.
  prim(w, "ParkingBay", "box", "marker", {8.0f, 0.06f, 30.0f}, {4.0f, 0.06f, 8.0f}).getComponent<MeshRenderer>()->castShadows =
      false;

  // Vehicles are modelled with the front towards +z, so a heading of 180 points the truck south,
  // at the bridge.
  GameObject& truck = mixerTruck(w, {-1.6f, 0.0f, 32.0f}, 180.0f);
  roadRoller(w, {1.8f, 0.0f, 44.0f}, 170.0f);
  crane(w, {9.0f, 0.0f, 18.0f}, 200.0f);
  for (int i = 0; i < 6; ++i) {
    // The integer division picks the layer and the remainder the place in it: i = 4 gives the
    // upper layer, y = 0.75, and z = 19.
    prim(w, "RodBundle" + std::to_string(i + 1), "box", "rust", {-9.0f, 0.25f + 0.5f * static_cast<float>(i / 3), 18.0f + 1.0f * static_cast<float>(i % 3)},
         {4.0f, 0.45f, 0.9f});
  }
  for (int i = 0; i < 5; ++i) {
    prim(w, "Cone" + std::to_string(i + 1), "cone", "orange", {-4.2f, 0.35f, 16.0f + 2.5f * static_cast<float>(i)}, {0.5f, 0.7f, 0.5f});
  }
  // Trees on the far bank fade into the fog.
  for (int i = 0; i < 24; ++i) {
    // The sines stand in for random scatter, so the trees land in the same places on each run.
    const float x = -70.0f + 6.0f * static_cast<float>(i) + 2.0f * std::sin(static_cast<float>(i) * 1.7f);
    const float z = 60.0f + 25.0f * std::fabs(std::sin(static_cast<float>(i) * 0.9f));
    // Keeps the road clear. For i = 11, x is about -4.3, so that tree is left out; names follow i,
    // hence Tree12 to Tree14 do not exist.
    if (std::fabs(x) < 8.0f) continue;
    GameObject& tree = w.createObject("Tree" + std::to_string(i + 1));
    tree.transform().setLocalPosition({x, 0.0f, z});
    prim(w, "Trunk", "cylinder", "wood", {0.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.5f}, {}, &tree.transform());
    prim(w, "Crown", "sphere", "green", {0.0f, 3.4f, 0.0f}, {3.2f, 3.6f, 3.2f}, {}, &tree.transform());
  }

  // Dust behind the roller and smoke from the mixer's exhaust.
  GameObject& dust = w.createObject("Dust");
  // Dust is a root object placed by hand behind the roller at z = 44, so it does not follow if the
  // roller is moved.
  dust.transform().setLocalPosition({1.8f, 0.3f, 47.0f});
  dust.transform().setLocalEulerAngles({-60.0f, 0.0f, 0.0f});
  auto* e = dust.addComponent<ParticleEmitter>();
  e->rate = 40.0f;
  e->lifetime = 2.5f;
  e->speed = 1.5f;
  e->spread = 35.0f;
  e->startSize = 0.6f;
  e->endSize = 2.2f;
  e->startColor = {0.85f, 0.76f, 0.60f, 0.7f};
  e->midColor = {0.85f, 0.78f, 0.66f, 0.45f};
  // Alpha falls to zero by the end of life, so particles fade out rather than vanish at full size.
  e->endColor = {0.85f, 0.80f, 0.70f, 0.0f};
  e->gravity = -0.02f;
  e->emitterSize = {2.0f, 0.2f, 0.5f};
  GameObject& smoke = w.createObject("Exhaust", &truck.transform());
  // Local to the truck, whose heading of 180 flips x and z: the exhaust ends up at about (-2.5,
  // 2.9, 30.3) in the world.
  smoke.transform().setLocalPosition({0.9f, 2.9f, 1.7f});
  smoke.transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
  auto* s = smoke.addComponent<ParticleEmitter>();
  s->rate = 25.0f;
  s->lifetime = 2.0f;
  s->speed = 2.0f;
  s->spread = 12.0f;
  s->startSize = 0.25f;
  s->endSize = 1.4f;
  s->startColor = {0.25f, 0.25f, 0.27f, 0.8f};
  s->midColor = {0.45f, 0.45f, 0.48f, 0.5f};
  s->endColor = {0.6f, 0.6f, 0.62f, 0.0f};

  GameObject& cam = w.createObject("VehicleCam");
  cam.addComponent<Camera>()->fieldOfView = 55.0f;
  auto* rig = cam.addComponent<OrbitCameraRig>();
  rig->setAnchor(&truck.transform());
  rig->yaw = 205.0f;
  rig->pitch = 24.0f;
  rig->distance = 26.0f;
  rig->maxDistance = 60.0f;
  rig->targetOffset = {2.0f, 0.0f, -8.0f};
  return cam;
}

GameObject& buildStressScene(World& w, int count) {
  addLightAndAir(w);
  prim(w, "Ground", "plane", "grass", {0.0f, 0.0f, 0.0f}, {600.0f, 1.0f, 600.0f});
  const char* meshes[] = {"box", "cylinder", "sphere", "cone", "wedge", "capsule"};
  const char* materials[] = {"yellow", "concrete", "red", "steel", "orange", "blue", "green", "rust"};
  // Smallest square grid that holds count objects: 2000 gives 45, with the last row partly filled.
  // A count of 0 gives a side of 0, but then the loop that divides by it does not run.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  for (int i = 0; i < count; ++i) {
    const int gx = i % side, gz = i / side;
    const float x = (static_cast<float>(gx) - static_cast<float>(side) * 0.5f) * 3.0f;
    const float z = (static_cast<float>(gz) - static_cast<float>(side) * 0.5f) * 3.0f;
    const float h = 0.6f + static_cast<float>((i * 7) % 5) * 0.35f;
    // Mesh, material, height and turn all derive from i, so equal counts give equal scenes to
    // measure. The steps 5 and 3 share no factor with 6 and 8, so each mesh and material comes up.
    prim(w, "Block" + std::to_string(i), meshes[(i * 5) % 6], materials[(i * 3) % 8], {x, h * 0.5f, z}, {1.4f, h, 1.4f},
         {0.0f, static_cast<float>((i * 37) % 360), 0.0f});
  }
  GameObject& cam = w.createObject("Camera");
  // Backs away as the grid grows: for 2000 objects z is -85.5, while the nearest row is at -67.5.
  cam.transform().setLocalPosition({0.0f, 35.0f, -static_cast<float>(side) * 1.9f});
  cam.transform().setLocalEulerAngles({35.0f, 0.0f, 0.0f});
  auto* c = cam.addComponent<Camera>();
  c->farClipPlane = 600.0f;
  return cam;
}

}  // namespace engine
