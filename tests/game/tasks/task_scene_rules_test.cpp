// The rules check-scenes applies to authored content for the mission triggers.
#include "game/tasks/task_scene_rules.h"
#include "tests/game/tasks/task_fixture.h"

namespace tasks_test {
namespace {

// Feeds small authored objects to the scene rules and compares the problems they report with the
// expected sentences. Each case is one root object in YAML flow form, loaded into a full task
// scene and then looked up by the name cut out of its own text. The first case is sound and must
// give an empty list.
TEST(TaskSceneRules, EachMisAuthoredPartIsNamedAndSoundContentPasses) {
  struct Case {
    const char* name;
    const char* object;  // one root object
    // Compared as a whole list, so the wording and the order of the problems both count.
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"a sound bay, patch and truck",
       "{name: Site, children: [{name: Bay, components: [{type: MeshRenderer}, {type: BoxCollider}, {type: Parking, fields: {parkingPos: /Site/Bay}}], "
       "children: [{name: Glow}]}, {name: Patch, tag: Patch, components: [{type: MeshRenderer}, {type: BoxCollider}], "
       "children: [{name: Heap}]}, {name: Truck, components: [{type: RigidBody}, {type: CarController}], children: [{name: Body, "
       "children: [{name: Hit, tag: Player, components: [{type: BoxCollider}]}]}]}]}",
       {}},
      {"a bay without its second marker", "{name: Bay, components: [{type: MeshRenderer}, {type: BoxCollider}, {type: Parking, fields: {parkingPos: /Bay}}]}",
       {"/Bay: a parking bay needs a first child (its second marker)"}},
      {"a slot without a trigger", "{name: Slot, components: [{type: MeshRenderer}, {type: PillarDetector}]}",
       {"/Slot: a slot needs a box collider (its trigger)"}},
      {"a patch without surface and heap", "{name: Patch, tag: Patch, components: [{type: BoxCollider}]}",
       {"/Patch: a road patch needs a renderer (its surface)", "/Patch: a road patch needs a first child (its fill heap)"}},
      {"a Player collider one level too high",
       "{name: Truck, components: [{type: RigidBody}, {type: CarController}], children: [{name: Hit, tag: Player, "
       "components: [{type: BoxCollider}]}]}",
       {"/Truck/Hit: the \"Player\" collider needs a root two levels up (three for a paving machine) with a rigid body and a car "
        "controller"}},
      {"a ship without its controller", "{name: Ship, tag: Boat, components: [{type: RigidBody}]}",
       {"/Ship: the ship's root needs a ShipController"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskScene s;
    s.load(std::string("  - ") + c.object + "\n");
    s.w.log.clear();
    // Cuts the root's name out of the text: "{name: " is 7 characters long, and for "{name: Site,
    // ..." the first comma is at index 11, which leaves 4 characters, "Site". Every case must
    // therefore begin with its name, followed by a comma.
    const std::string root = "/" + std::string(c.object).substr(7, std::string(c.object).find(',') - 7);
    EXPECT_EQ(game::taskSceneProblems(s.obj(root)), c.problems);
  }
}

}  // namespace
}  // namespace tasks_test
