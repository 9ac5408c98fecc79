// Finding, instantiating and referring to objects.
#include "tests/support/test_world.h"

#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using testing_support::TestWorld;

// Holds one reference of each kind that copying has to sort out: to an object inside the copied
// tree, to a component outside it, and a list that mixes both. The counter tells whether an
// instance has been woken.
struct Hook : engine::Behaviour {
  engine::Ref<engine::GameObject> tip;
  engine::Ref<engine::Transform> outside;
  std::vector<engine::Ref<engine::GameObject>> parts;
  int awakes = 0;
  void awake() override { ++awakes; }
};

// A leading slash makes the name a path from the root. The second argument of find lets inactive
// objects through, which is how the hidden child is reached.
TEST(Objects, FindByNamePathTagAndType) {
  TestWorld w;
  auto& canvas = w.world.createObject("Canvas");
  auto& pause = w.world.createObject("pnPause", &canvas.transform());
  pause.setActive(false);
  auto& boat = w.world.createObject("Ship");
  boat.setTag("Boat");
  boat.addComponent<Hook>();

  EXPECT_EQ(w.world.find("pnPause"), nullptr) << "inactive objects are not found by default";
  EXPECT_EQ(w.world.find("/Canvas/pnPause", true), &pause);
  EXPECT_EQ(w.world.find("/Canvas"), &canvas);
  EXPECT_EQ(w.world.findWithTag("Boat"), &boat);
  EXPECT_EQ(w.world.findObjectOfType<Hook>(), boat.getComponent<Hook>());
  EXPECT_EQ(canvas.getComponentInChildren<Hook>(), nullptr);
  EXPECT_EQ(boat.getComponent<engine::Transform>(), &boat.transform());
}

TEST(Objects, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
  // C++ cannot list members at run time, so the references are registered by name and member
  // pointer for the engine to reach them.
  engine::registry()
      .add<Hook>("Hook")
      .field("tip", &Hook::tip)
      .field("outside", &Hook::outside)
      .field("parts", &Hook::parts);
  TestWorld w;
  auto& anchor = w.world.createObject("anchor");
  auto& tmpl = w.world.createTemplate("HookTemplate");
  auto& tip = w.world.createObject("Tip", &tmpl.transform());
  tip.transform().setLocalPosition({0, -1, 0});
  auto* hook = tmpl.addComponent<Hook>();
  hook->tip = &tip;
  hook->outside = &anchor.transform();
  // One inner and one outer target in the same list, so remapping has to decide per element and
  // not per field.
  hook->parts = {&tip, &anchor};
  EXPECT_EQ(hook->awakes, 0) << "templates never wake";
  EXPECT_EQ(w.world.findObjectOfType<Hook>(true), nullptr);

  // The anchor has not been moved, so the world position of the copy is (5, 5, 5). The quarter
  // turn is about the vertical axis and leaves the tip's offset of (0, -1, 0) as it is, which puts
  // the copied tip at (5, 4, 5).
  auto& copy = w.world.instantiate(tmpl, {5, 5, 5}, engine::quatFromEuler({0, 90, 0}), &anchor.transform());
  auto* copied = copy.getComponent<Hook>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->awakes, 1);
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.transform().parent(), &anchor.transform());
  EXPECT_NEAR(copy.transform().position().x, 5.0f, 1e-4f);
  ASSERT_TRUE(copied->tip);
  EXPECT_EQ(copied->tip.get(), &copy.transform().find("Tip")->gameObject()) << "inner reference follows the copy";
  EXPECT_EQ(copied->outside.get(), &anchor.transform()) << "outer reference is kept";
  EXPECT_EQ(copied->parts[0].get(), copied->tip.get());
  EXPECT_EQ(copied->parts[1].get(), &anchor);
  EXPECT_NEAR(copied->tip->transform().position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(copied->tip->transform().position().y, 4.0f, 1e-4f);

  // Templates outlive every copy: destroying one is refused, so copies made later still work.
  w.world.destroy(tmpl);
  // Destruction takes effect at the end of a frame, so without this step the template would still
  // be there even if the call had been accepted.
  w.step();
  EXPECT_EQ(w.log.lines().back().level, engine::LogLevel::Error);
  EXPECT_NE(w.world.instantiate(tmpl, {0, 0, 0}, engine::Quat(1, 0, 0, 0)).getComponent<Hook>(), nullptr);
}

// Destroying one component leaves its object and the Transform beside it alive. Destroying the
// root then takes the child along, though it was never named.
TEST(Objects, ReferencesToDestroyedComponentsAndChildrenReadEmpty) {
  TestWorld w;
  auto& root = w.world.createObject("root");
  auto& child = w.world.createObject("child", &root.transform());
  engine::Ref<Hook> hook(child.addComponent<Hook>());
  engine::Ref<engine::Transform> t(child.transform());
  w.world.destroy(*hook);
  w.step();
  EXPECT_FALSE(hook);
  EXPECT_TRUE(t);
  w.world.destroy(root);
  w.step();
  EXPECT_FALSE(t) << "children go with their parent";
  EXPECT_EQ(w.world.objectCount(), 0u);
}

}  // namespace

// Programmer errors at the engine's face stop a debug run where they are made; a release build
// refuses them and keeps the old value.
TEST(ProgrammerErrors, NotANumberPosesAndLayersOutOfRangeAreRefused) {
  // In a debug build each EXPECT_DEBUG_DEATH statement runs in a child process that has to die, so
  // the values here stay untouched. In a release build it runs in this process, and the checks at
  // the end then prove that the bad value was refused.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  testing_support::TestWorld w;
  engine::GameObject& go = w.world.createObject("Box");
  engine::Transform& t = go.transform();
  t.setLocalPosition({1.0f, 2.0f, 3.0f});
  t.setLocalScale({2.0f, 2.0f, 2.0f});
  go.setLayer(8);
  EXPECT_DEBUG_DEATH(t.setLocalPosition({nan, 0.0f, 0.0f}), "");
  EXPECT_DEBUG_DEATH(t.setLocalScale({1.0f, std::numeric_limits<float>::infinity(), 1.0f}), "");
  EXPECT_DEBUG_DEATH(t.setLocalRotation(engine::Quat(0.0f, 0.0f, 0.0f, 0.0f)), "");
  // The position is valid and just the rotation is bad. The pose must be refused as a whole, or
  // the final check would find the position at 0.
  EXPECT_DEBUG_DEATH(t.setLocalPose({0.0f, 0.0f, 0.0f}, engine::Quat(nan, 0.0f, 0.0f, 1.0f)), "");
  // 32 and -1 lie just outside the accepted layers at either end.
  EXPECT_DEBUG_DEATH(go.setLayer(32), "");
  EXPECT_DEBUG_DEATH(go.setLayer(-1), "");
  EXPECT_EQ(t.localPosition(), engine::Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(t.localScale(), engine::Vec3(2.0f, 2.0f, 2.0f));
  EXPECT_EQ(go.layer(), 8);
}
