// Each level of "GamePlay", loaded with that level stored, walked over its scene data: what is
// armed when the level starts, what each delivery or arrival arms next, and that the walk ends
// at a step that completes the level with nothing of the level left unused. This reads the
// authored fields; playing a level through is the autopilot's job.

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "game/flow/count_down_timer.h"
#include "game/flow/level_selection.h"
#include "game/flow/preferences.h"
#include "game/levels/levels_mechanism.h"
#include "game/levels/mission_guide.h"
#include "game/cameras/lookat_targ.h"
#include "game/machines/cursor_controller.h"
#include "game/machines/hook_detector.h"
#include "game/machines/mobile_crane_controller.h"
#include "game/tasks/base_detector.h"
#include "game/tasks/parking.h"
#include "game/tasks/particle_collision.h"
#include "game/tasks/pillar_detector.h"
#include "game/tasks/road_creator_detector.h"
#include "game/tasks/rod_placing_mech.h"
#include "game/tasks/roddetector.h"
#include "game/tasks/roller_patch_detector.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Tells only that there is a box collider and that it is enabled. It looks neither at isTrigger
// nor at whether the object is active, so callers check those themselves where they matter.
bool triggerOn(const GameObject& o) {
  const auto* box = o.getComponent<engine::BoxCollider>();
  return box && box->enabled();
}
GameObject* firstChild(const GameObject& o) {
  return o.transform().childCount() > 0 ? &o.transform().child(0)->gameObject() : nullptr;
}
// Relies on the scene's convention that the marker is the first child, so child order matters. An
// object without children counts as having no marker shown, and a hidden parent does not change
// the answer.
bool markerShown(const GameObject& o) {
  const GameObject* marker = firstChild(o);
  return marker && marker->activeSelf();
}
// Climbs from the object itself, so root counts as inside root.
bool inside(const GameObject& o, const GameObject& root) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &root) return true;
  }
  return false;
}
template <class T>
std::vector<T*> under(GameObject& root) {
  // The true argument takes in inactive objects, which the walk needs: later bundles and slots are
  // still switched off when the level starts.
  return root.getComponentsInChildren<T>(true);
}

class Level : public testing_support::Sandbox {
 public:
  explicit Level(int level) {
    previous_ = engine::KeyValueStore::setCurrent(store_.get());
    store_->setInt("level", level);
    store_->setInt("levelUnlock", level);
    store_->commit();
    game::Preferences::discardInstance();
    loaded = load("GamePlay");
    if (!loaded) {
      engine::SceneFileLoader loader(world, engine::folderSceneFiles(testing_support::sourceScenesFolder()));
      if (auto e = loader.checkScene("GamePlay.yaml")) ADD_FAILURE() << e->text();
      return;
    }
    step();  // every Start has run; the briefing holds the game here
    root = world.find("/Levels/Level" + std::to_string(level), true);
  }
  ~Level() {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous_);
  }

  bool loaded = false;
  GameObject* root = nullptr;

 private:
  std::unique_ptr<engine::KeyValueStore> store_ = engine::KeyValueStore::inMemory();
  engine::KeyValueStore* previous_ = nullptr;
};

// --- crane levels: loads into slots, bundles onto grids -----------------------------------------

/// Walks a crane level's placement chain as the tasks would run it, without physics: a load
/// armed (trigger on, marker shown) goes into an armed slot that takes its tag; a filled slot
/// arms what it names; a rod set arms its cross rods or the next bundle and grid.
struct PlacementWalk {
  std::vector<std::string> log;    // what was delivered, in order
  std::vector<std::string> faults;
  bool completes = false;

  // Seeds the lists with what is armed at the start, delivers one load at a time, then compares
  // the pieces found with those used. A piece that nothing arms, or that is still waiting when the
  // level completes, ends up in faults.
  void run(GameObject& level) {
    for (auto* hook : under<game::HookDetector>(level)) {
      GameObject& load = hook->gameObject();
      // Needs all three signs of being armed. A load that lacks one goes only into all and can
      // join loads later through the slot or rod set that names it.
      if (load.activeInHierarchy() && triggerOn(load) && markerShown(load)) loads.push_back(&load);
      all.insert(&load);
    }
    for (auto* slot : under<game::PillarDetector>(level)) noteSlot(slot->gameObject());
    for (auto* slot : under<game::BaseDetector>(level)) noteSlot(slot->gameObject());
    for (auto* t : level.transform().gameObject().getComponentsInChildren<engine::BoxCollider>(true)) {
      GameObject& g = t->gameObject();
      // Grids are recognised by tag, so the search goes through every box collider under the
      // level.
      if (g.tag() != "Grid") continue;
      all.insert(&g);
      if (g.activeInHierarchy() && triggerOn(g) && markerShown(g)) grids.push_back(&g);
    }
    // The body is empty because step does the work. The cap of 32 ends a chain that loops back on
    // itself; otherwise the walk stops on completion or when step can deliver nothing more.
    for (int guard = 0; guard < 32 && !completes && step(); ++guard) {
    }
    for (GameObject* piece : all) {
      if (!used.count(piece)) faults.push_back(piece->name() + " is never used");
    }
  }

 private:
  void noteSlot(GameObject& slot) {
    all.insert(&slot);
    // Unlike loads and grids, a slot needs no marker to count as armed.
    if (slot.activeInHierarchy() && triggerOn(slot)) slots.push_back(&slot);
  }
  // Moves an object from an armed list to used. The erase invalidates iterators, so step, which
  // loops over these lists, has to return straight after a delivery.
  bool take(std::vector<GameObject*>& list, GameObject* o) {
    auto it = std::find(list.begin(), list.end(), o);
    if (it == list.end()) return false;
    list.erase(it);
    used.insert(o);
    return true;
  }

  bool step() {
    for (GameObject* load : loads) {
      // A bundle is known by a Roddetector among its components or children, whatever its tag, and
      // goes to a grid. With no grid armed the result is false and the walk ends there.
      if (auto* rods = rodDetector(*load)) return deliverBundle(*load, *rods);
      for (GameObject* slot : slots) {
        if (auto* pillar = slot->getComponent<game::PillarDetector>()) {
          if (load->tag() == "Base") return deliverPillar(*load, *slot, *pillar);
          // The side piece fits only a slot that names a BridgeSide. In level 6 Side1 takes
          // SideSlot first, and Pillar1 and Slot1 then carry on as an ordinary pillar delivery.
          if (load->tag() == "Bridgeside" && pillar->BridgeSide) return deliverSide(*load, *slot, *pillar);
        } else if (slot->getComponent<game::BaseDetector>() && load->tag() == "Base") {
          // The walk looks for no successor on a BaseDetector: filling such a slot completes the
          // level.
          take(loads, load);
          take(slots, slot);
          log.push_back(load->name() + " > " + slot->name() + " (completes)");
          completes = true;
          return true;
        }
      }
    }
    return false;
  }
  game::Roddetector* rodDetector(GameObject& bundle) {
    auto found = bundle.getComponentsInChildren<game::Roddetector>(true);
    return found.empty() ? nullptr : found.front();
  }
  bool deliverPillar(GameObject& load, GameObject& slot, game::PillarDetector& pillar) {
    take(loads, &load);
    take(slots, &slot);
    // No Next means the last pillar: in level 4, Slot1 and Slot2 lead on and Slot3 completes.
    if (!pillar.Next) {
      log.push_back(load.name() + " > " + slot.name() + " (completes)");
      completes = true;
      return true;
    }
    log.push_back(load.name() + " > " + slot.name());
    GameObject& next = *pillar.Next;
    if (triggerOn(next) || markerShown(next)) faults.push_back(next.name() + " is armed before " + slot.name() + " is filled");
    if (pillar.NextDetector && pillar.NextDetector->activeSelf()) {
      faults.push_back(pillar.NextDetector->name() + " is active before " + slot.name() + " is filled");
    }
    if (!pillar.NextDetector) faults.push_back(slot.name() + " arms no next slot");
    loads.push_back(&next);
    // The next place may be a slot or a grid. In level 8 Slot1 arms Bundle1 and Grid1, so the
    // chain passes from a pillar to a bundle here.
    if (pillar.NextDetector) (pillar.NextDetector->tag() == "Grid" ? grids : slots).push_back(pillar.NextDetector.get());
    return true;
  }
  // Arms nothing further; the main chain must have its own armed load, or the walk stops after
  // this.
  bool deliverSide(GameObject& load, GameObject& slot, game::PillarDetector& pillar) {
    take(loads, &load);
    take(slots, &slot);
    log.push_back(load.name() + " > " + slot.name() + " (shows " + pillar.BridgeSide->name() + ")");
    if (pillar.BridgeSide->activeSelf()) faults.push_back(pillar.BridgeSide->name() + " shows before its side is set");
    return true;
  }
  bool deliverBundle(GameObject& bundle, game::Roddetector& detector) {
    if (grids.empty()) return false;
    GameObject* grid = grids.front();
    take(loads, &bundle);
    take(grids, grid);
    log.push_back(bundle.name() + " > " + grid->name());
    if (!detector.ResRods) {
      faults.push_back(bundle.name() + " has no rod set");
      return false;
    }
    return placeRods(*detector.ResRods);
  }
  // Follows the rods until something waits for a new delivery. In level 7, RodSet1 arms Bundle2
  // and Grid2 and returns; RodSet2 calls this again for RodSet2H, which has nothing after it and
  // completes.
  bool placeRods(GameObject& set) {
    auto* mech = set.getComponent<game::RodPlacingMech>();
    if (!mech) {
      faults.push_back(set.name() + " has no RodPlacingMech");
      return false;
    }
    if (set.activeSelf()) faults.push_back(set.name() + " is shown before its bundle is set");
    for (const auto& rod : mech->rods) {
      // A rod must exist, be hidden and sit above local height 0, so that it has somewhere to fall
      // from.
      if (!rod || rod->activeSelf() || rod->transform().localPosition().y <= 0.0f) {
        faults.push_back(set.name() + ": a rod is not waiting above its place");
      }
    }
    log.push_back(set.name() + " drops " + std::to_string(mech->rods.size()) + " rods");
    // Cross rods come before NextDetector: when a set names both, only the cross rods are
    // followed.
    if (mech->HorizontalRods) return placeRods(*mech->HorizontalRods);
    if (mech->NextDetector) {
      GameObject& bundle = *mech->NextDetector;
      if (bundle.activeSelf()) faults.push_back(bundle.name() + " is active before " + set.name() + " is in");
      loads.push_back(&bundle);
      if (mech->NextGrid) {
        if (triggerOn(*mech->NextGrid) || markerShown(*mech->NextGrid)) faults.push_back(mech->NextGrid->name() + " is armed early");
        grids.push_back(mech->NextGrid.get());
      }
      return true;
    }
    log.back() += " (completes)";
    completes = true;
    return true;
  }

  std::vector<GameObject*> loads, slots, grids;
  // The first set holds each piece found at the start, the second those delivered; the difference
  // is what run reports as never used.
  std::set<GameObject*> all, used;
};

struct CraneCase {
  int level;
  const char* bay;
  // Compared with the walk's log entry by entry, so both wording and order must match.
  std::vector<std::string> chain;
};

class CraneLevel : public ::testing::TestWithParam<CraneCase> {};

TEST_P(CraneLevel, BayThenEveryLoadArmedByTheOneBeforeUntilTheLastCompletes) {
  const CraneCase& c = GetParam();
  Level l(c.level);
  ASSERT_TRUE(l.loaded) << ::testing::PrintToString(l.log.texts());
  ASSERT_NE(l.root, nullptr);
  ASSERT_TRUE(l.root->activeInHierarchy());

  GameObject* bay = l.world.find(std::string("/Levels/Level") + std::to_string(c.level) + "/" + c.bay, true);
  ASSERT_NE(bay, nullptr);
  auto* parking = bay->getComponent<game::Parking>();
  ASSERT_NE(parking, nullptr);
  EXPECT_TRUE(bay->activeInHierarchy() && triggerOn(*bay) && markerShown(*bay));
  // Checked apart because triggerOn passes for a solid box as well.
  EXPECT_TRUE(bay->getComponent<engine::BoxCollider>()->isTrigger());
  EXPECT_TRUE(parking->parkingPos && parking->VehicleCam && parking->CraneArm3);
  // the level setup's arrow starts on this bay
  EXPECT_EQ(game::LevelsMechanism::Instance()->Pointer->getComponent<game::LookatTarg>()->Target.get(), &bay->transform());

  PlacementWalk walk;
  walk.run(*l.root);
  EXPECT_EQ(walk.log, c.chain);
  EXPECT_TRUE(walk.completes);
  EXPECT_TRUE(walk.faults.empty()) << ::testing::PrintToString(walk.faults);
}

/// The crane of a level, parked in its bay, its boom posed by hand (no physics is stepped).
struct ParkedCrane {
  game::MobileCraneController* crane = nullptr;
  engine::Transform* tip = nullptr;
  float hang = 0.0f;  // from the boom tip down to the bottom of the hook's catch, on the shortest rope

  ParkedCrane(engine::World& world, const game::Parking& bay) {
    GameObject* truck = world.find("/MobileCrane", true);
    if (!truck || !bay.parkingPos) return;
    truck->transform().setPosition(bay.parkingPos->position());
    truck->transform().setRotation(bay.parkingPos->rotation());
    crane = truck->getComponentInChildren<game::MobileCraneController>(true);
    auto* winch = truck->getComponentInChildren<game::CursorController>(true);
    GameObject* hook = world.find("/MobileCrane/CraneMount/CraneSuperstructure/Hook", true);
    auto* ball = hook ? hook->getComponent<engine::SphereCollider>() : nullptr;
    if (!crane || !winch || !ball) return;
    tip = crane->LengthForeArm->find("BoomTip");
    hang = winch->minLength - ball->center().y + ball->radius();
  }
  engine::Vec3 axis() const { return crane->body->position(); }
  float radiusOf(const engine::Vec3& p) const { return std::hypot(p.x - axis().x, p.z - axis().z); }
  /// The boom tip at a luffing angle, the telescope in, the swing at rest.
  engine::Vec3 tipAt(float angle) const {
    const engine::Vec3 e = crane->arm->localEulerAngles();
    crane->arm->setLocalEulerAngles({angle, e.y, e.z});
    const engine::Vec3 p = tip->position();
    crane->arm->setLocalEulerAngles(e);
    return p;
  }
  /// The highest the tip stands over `p`'s radius (within 0.2 m) with the boom luffed no lower
  /// than `lowest` degrees, or nothing when the boom does not reach it.
  std::optional<float> tipHeightOver(const engine::Vec3& p, float lowest) const {
    std::optional<float> best;
    for (float a = std::max(lowest, crane->minArm); a <= crane->maxArm; a += 0.5f) {
      const engine::Vec3 q = tipAt(a);
      if (std::abs(radiusOf(q) - radiusOf(p)) <= 0.2f && (!best || q.y > *best)) best = q.y;
    }
    return best;
  }
  /// Whether the swing's limits let the boom point at `p`.
  bool swingsTo(const engine::Vec3& p) const {
    const engine::Vec3 rest = crane->body->localEulerAngles();
    bool found = false;
    for (float s = crane->minBody; s <= crane->maxBody && !found; s += 1.0f) {
      crane->body->setLocalEulerAngles({rest.x, s, rest.z});
      const engine::Vec3 q = tip->position() - axis(), d = p - axis();
      found = std::abs(std::atan2(q.x * d.z - q.z * d.x, q.x * d.x + q.z * d.z)) < 0.05f;
    }
    crane->body->setLocalEulerAngles(rest);
    return found;
  }
};

// A person works the crane with the boom and the hook: every load must be one the hook can be
// brought over and lowered onto, with the telescope in, and every slot and grid one the boom
// reaches without lying flat. A load out at the end of the boom's reach is only caught from the
// side or from below (the hook hangs lower than the load's top before the tip is over it).
TEST_P(CraneLevel, EveryLoadHookedFromAboveAndEveryTargetReachedWithTheBoomAlone) {
  constexpr float kHeadroom = 1.0f;    // metres between the hook's catch and a load's top, at the least
  constexpr float kLowestBoom = 20.0f;  // degrees: a flatter boom swings its load in at ground level
  const CraneCase& c = GetParam();
  Level l(c.level);
  ASSERT_TRUE(l.loaded);
  GameObject* bay = l.world.find(std::string("/Levels/Level") + std::to_string(c.level) + "/" + c.bay, true);
  ASSERT_NE(bay, nullptr);
  ParkedCrane crane(l.world, *bay->getComponent<game::Parking>());
  ASSERT_TRUE(crane.tip);

  for (auto* load : under<game::HookDetector>(*l.root)) {
    SCOPED_TRACE(load->gameObject().name());
    const auto* box = load->getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const engine::Vec3 top = load->transform().transformPoint(box->center() + engine::Vec3(0.0f, box->size().y * 0.5f, 0.0f));
    EXPECT_TRUE(crane.swingsTo(top));
    const auto tipY = crane.tipHeightOver(top, crane.crane->minArm);
    ASSERT_TRUE(tipY) << "out of the boom's reach, " << crane.radiusOf(top) << " m out";
    EXPECT_GE(*tipY - crane.hang - top.y, kHeadroom) << crane.radiusOf(top) << " m out";
  }
  std::vector<GameObject*> targets;
  for (auto* slot : under<game::PillarDetector>(*l.root)) targets.push_back(&slot->gameObject());
  for (auto* slot : under<game::BaseDetector>(*l.root)) targets.push_back(&slot->gameObject());
  for (auto* box : under<engine::BoxCollider>(*l.root)) {
    if (box->gameObject().tag() == "Grid") targets.push_back(&box->gameObject());
  }
  EXPECT_FALSE(targets.empty());
  for (GameObject* target : targets) {
    SCOPED_TRACE(target->name());
    const engine::Vec3 p = target->transform().position();
    EXPECT_TRUE(crane.swingsTo(p));
    EXPECT_TRUE(crane.tipHeightOver(p, kLowestBoom)) << crane.radiusOf(p) << " m out";
  }
}

// The lambda names each case by its level, so a failure reads Level7 instead of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Levels, CraneLevel,
    ::testing::Values(
        CraneCase{4, "L4Parking", {"Pillar1 > Slot1", "Pillar2 > Slot2", "Pillar3 > Slot3 (completes)"}},
        CraneCase{6, "L6Parking", {"Side1 > SideSlot (shows NewSide)", "Pillar1 > Slot1", "Pillar2 > Slot2 (completes)"}},
        CraneCase{7, "L7Parking", {"Bundle1 > Grid1", "RodSet1 drops 6 rods", "Bundle2 > Grid2", "RodSet2 drops 6 rods",
                                   "RodSet2H drops 5 rods (completes)"}},
        CraneCase{8, "L8Parking", {"Pillar1 > Slot1", "Bundle1 > Grid1", "RodSet1 drops 6 rods",
                                   "RodSet1H drops 5 rods (completes)"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// --- patch levels: counters of filled and rolled patches ------------------------------------------

struct PatchCase {
  int level;
  const char* counter;  // the object with ParticleCollision or RollerPatchDetector
  // Compared with whether the counter object is active, for the roller in level 2 as well as for
  // the pours.
  bool pourOnAtStart;
  int patches;          // patches in the level; the counter completes at 9 (pour) or 10 (roller)
  bool filledAtStart;   // heaps shown for the roller
};

class PatchLevel : public ::testing::TestWithParam<PatchCase> {};

TEST_P(PatchLevel, EnoughArmedPatchesForTheCounterThatCompletes) {
  const PatchCase& c = GetParam();
  Level l(c.level);
  ASSERT_TRUE(l.loaded) << ::testing::PrintToString(l.log.texts());
  ASSERT_NE(l.root, nullptr);
  GameObject* counter = l.world.find(std::string("/Levels/Level") + std::to_string(c.level) + "/" + c.counter, true);
  ASSERT_NE(counter, nullptr);
  const bool pour = counter->getComponent<game::ParticleCollision>() != nullptr;
  ASSERT_TRUE(pour || counter->getComponent<game::RollerPatchDetector>());
  EXPECT_EQ(counter->activeInHierarchy(), c.pourOnAtStart);
  engine::LayerMask hits;
  if (pour) {
    auto* emitter = counter->getComponent<engine::ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->collisions && emitter->sendCollisionMessages && emitter->emit);
    hits = emitter->collidesWith;
  } else {
    EXPECT_TRUE(counter->getComponent<engine::BoxCollider>()->isTrigger());
  }

  int armed = 0;
  for (auto* box : l.root->getComponentsInChildren<engine::BoxCollider>(true)) {
    GameObject& patch = box->gameObject();
    if (patch.tag() != "Patch") continue;
    SCOPED_TRACE(patch.name());
    auto* surface = patch.getComponent<engine::MeshRenderer>();
    GameObject* heap = firstChild(patch);
    ASSERT_TRUE(surface && heap);
    EXPECT_FALSE(box->isTrigger());  // particles pass through triggers
    if (pour) {
      // The emitter hits only the layers in its mask, so a patch on another layer could not be
      // filled.
      EXPECT_TRUE(hits.contains(patch.layer()));
    }
    // Heap and surface are opposites: an unfilled patch shows its surface and hides the heap, a
    // filled one the reverse.
    EXPECT_EQ(heap->activeSelf(), c.filledAtStart);
    EXPECT_EQ(surface->enabled(), !c.filledAtStart);
    armed += box->enabled() && patch.activeInHierarchy() ? 1 : 0;
  }
  EXPECT_EQ(armed, c.patches);
  // Ties the table to what the counter needs: levels 5 and 9 have exactly their 9, level 1 has two
  // to spare with 11, and level 2 two with 12 against 10.
  EXPECT_GE(armed, pour ? 9 : 10);
}

INSTANTIATE_TEST_SUITE_P(Levels, PatchLevel,
                         ::testing::Values(PatchCase{1, "Mixture/CoalPour", true, 11, false},
                                           PatchCase{2, "Roler/Flattener", true, 12, true},
                                           PatchCase{5, "SandParticles", false, 9, false},
                                           PatchCase{9, "L9Mixture/CoalPour", false, 9, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

/// The button's call, as "type.method on /path".
std::string call(Level& l, const std::string& button) {
  // Returns a text in each case instead of asserting, so a missing button or target shows up in
  // the caller's comparison.
  GameObject* o = l.world.find(button, true);
  if (!o || !o->getComponent<engine::ui::Button>()) return "no button " + button;
  const engine::ui::UiCall& c = o->getComponent<engine::ui::Button>()->onClick;
  return c.type + "." + c.method + " on " + (c.target ? c.target->name() : std::string("nothing"));
}

TEST(ShipLevel, BayShowsTheSandButtonWhoseSprayFillsTheHoles) {
  Level l(5);
  ASSERT_TRUE(l.loaded) << ::testing::PrintToString(l.log.texts());
  auto* bay = l.world.find("/Levels/Level5/L5Parking", true)->getComponent<game::Parking>();
  ASSERT_NE(bay, nullptr);
  EXPECT_TRUE(bay->parkingPos && bay->ShipCam && bay->VehicleCam && bay->SandCam && bay->MudPale);
  EXPECT_EQ(bay->SandParticles.get(), l.world.find("/Levels/Level5/SandParticles", true));
  EXPECT_EQ(bay->SandBtn.get(), l.world.find("/Levels/Level5/Hud/SandBtn", true));
  // Hidden at the start, although it is already wired to ThrowSand on the bay.
  EXPECT_FALSE(bay->SandBtn->activeSelf());
  EXPECT_EQ(call(l, "/Levels/Level5/Hud/SandBtn"), "Parking.ThrowSand on L5Parking");
}

TEST(MixerLevel, FirstBayPoursThenOpensTheSecondWhosePourCountsOn) {
  Level l(9);
  ASSERT_TRUE(l.loaded) << ::testing::PrintToString(l.log.texts());
  auto* first = l.world.find("/Levels/Level9/Parking1", true)->getComponent<game::Parking>();
  auto* second = l.world.find("/Levels/Level9/Parking2", true)->getComponent<game::Parking>();
  ASSERT_TRUE(first && second);
  GameObject* pour = l.world.find("/Levels/Level9/L9Mixture/CoalPour", true);
  EXPECT_TRUE(first->gameObject().activeInHierarchy() && triggerOn(first->gameObject()));
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_EQ(first->Parking2.get(), &second->gameObject());
  EXPECT_EQ(first->CoalParticle.get(), pour);
  // Both bays point at one pour object, so a count kept there carries on from the first bay to the
  // second.
  EXPECT_EQ(second->CoalParticle.get(), pour);
  EXPECT_EQ(first->MixtureBtn.get(), second->MixtureBtn.get());
  EXPECT_TRUE(first->RuntimeInst && second->RuntimeInst && first->FillCube);
  EXPECT_EQ(call(l, "/Levels/Level9/Hud/MixtureBtn"), "Parking.Unload on Parking1");
  // Both buttons call into Parking1, even though Parking2 shares the same MixtureBtn.
  EXPECT_EQ(call(l, "/Levels/Level9/Hud/FillCube"), "Parking.L9NextTask on Parking1");
}

// --- paving levels: a chain of gates -----------------------------------------------------------

class PavingLevel : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PavingLevel, EachGateArmsTheNextAndTheLastCompletes) {
  const auto [level, gates] = GetParam();
  Level l(level);
  ASSERT_TRUE(l.loaded) << ::testing::PrintToString(l.log.texts());
  GameObject* link = l.world.find("/Levels/Level" + std::to_string(level) + "/Links/Link1", true);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->activeInHierarchy() && triggerOn(*link));
  int count = 0;
  // Follows NextDetector from Link1 until a gate names none. The cap of 16 ends a chain that runs
  // in a circle, and the count check below then fails, since 4 and 3 gates are expected.
  for (; link && count < 16; ++count) {
    SCOPED_TRACE(link->name());
    auto* gate = link->getComponent<game::RoadCreatorDetector>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(link->getComponent<engine::BoxCollider>()->isTrigger());
    if (count > 0) {
      EXPECT_FALSE(link->activeSelf());  // armed only by the gate before
    }
    if (gate->NextDetector) {
      EXPECT_TRUE(gate->NewPos);  // the machine carries on from there
    }
    link = gate->NextDetector.get();
  }
  EXPECT_EQ(count, gates);
}

INSTANTIATE_TEST_SUITE_P(Levels, PavingLevel, ::testing::Values(std::pair{3, 4}, std::pair{10, 3}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.first); });

// --- task pieces: each placed from its prefab --------------------------------------------------

/// What `piece` lacks of the prefab's `shape`: an object (by name, at the same place in the tree)
/// or a component type (in order) that the prefab has and the piece has not. A level's overrides
/// may change fields, switch objects off and add children, never take the prefab's parts away.
void missingParts(const GameObject& shape, const GameObject& piece, const std::string& at, std::vector<std::string>& out) {
  std::size_t next = 0;
  for (const auto& c : shape.components()) {
    while (next < piece.components().size() && piece.components()[next]->typeInfo() != c->typeInfo()) ++next;
    if (next == piece.components().size()) {
      out.push_back(at + ": no " + c->typeInfo()->name);
      return;
    }
    ++next;
  }
  for (int i = 0; i < shape.transform().childCount(); ++i) {
    const GameObject& want = shape.transform().child(i)->gameObject();
    const GameObject* have = i < piece.transform().childCount() ? &piece.transform().child(i)->gameObject() : nullptr;
    if (!have || have->name() != want.name()) {
      out.push_back(at + ": no " + want.name() + " as child " + std::to_string(i));
      continue;
    }
    missingParts(want, *have, at + "/" + want.name(), out);
  }
}

/// The task prefab a level's object is an instance of, told by what it carries; nullptr for none.
const char* taskPrefabOf(const GameObject& o) {
  if (o.getComponent<game::Parking>()) return "tasks/parking_bay";
  if (o.getComponent<game::PillarDetector>()) return "tasks/pillar_slot";
  if (o.getComponent<game::BaseDetector>()) return "tasks/base_slot";
  if (o.getComponent<game::RoadCreatorDetector>()) return "tasks/road_checkpoint";
  if (o.getComponent<game::HookDetector>()) {
    if (o.tag() == "Base") return "tasks/pillar";
    if (!o.getComponentsInChildren<game::Roddetector>(true).empty()) return "tasks/rod_bundle";
  }
  if (o.tag() == "Grid") return "tasks/rod_grid";
  if (auto* mech = o.getComponent<game::RodPlacingMech>()) return mech->rods.size() == 6 ? "tasks/rod_set" : "tasks/cross_rod_set";
  return nullptr;
}

struct PiecesCase {
  int level;
  std::vector<std::pair<std::string, int>> pieces;  // prefab, how many the level places
};

class TaskPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(TaskPieces, EveryTaskPieceHasAllOfItsPrefabsPartsAndPointsIntoItself) {
  const PiecesCase& c = GetParam();
  Level l(c.level);
  ASSERT_TRUE(l.loaded) << ::testing::PrintToString(l.log.texts());
  ASSERT_NE(l.root, nullptr);
  auto* files = l.world.get<engine::SceneFileLoader>();
  ASSERT_NE(files, nullptr);

  std::map<std::string, int> counted;
  std::vector<std::string> faults;
  std::vector<const GameObject*> objects{l.root};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (int k = 0; k < objects[i]->transform().childCount(); ++k) objects.push_back(&objects[i]->transform().child(k)->gameObject());
  }
  for (const GameObject* each : objects) {
    const GameObject& piece = *each;
    const char* prefab = taskPrefabOf(piece);
    if (!prefab) continue;
    ++counted[prefab];
    const GameObject* shape = files->prefabTemplate(prefab);
    ASSERT_NE(shape, nullptr) << prefab;
    missingParts(*shape, piece, piece.name() + " (" + prefab + ")", faults);
    // references the prefab makes among its own objects stay inside the piece
    if (auto* bay = piece.getComponent<game::Parking>()) {
      if (!bay->parkingPos || !inside(bay->parkingPos->gameObject(), piece)) faults.push_back(piece.name() + ": parks outside itself");
    }
    if (auto* mech = piece.getComponent<game::RodPlacingMech>()) {
      for (const auto& rod : mech->rods) {
        if (!rod || !inside(*rod, piece)) faults.push_back(piece.name() + ": drops a rod of another set");
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  const std::map<std::string, int> expected(c.pieces.begin(), c.pieces.end());
  EXPECT_EQ(counted, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TaskPieces,
    ::testing::Values(
        PiecesCase{3, {{"tasks/road_checkpoint", 4}}},
        PiecesCase{4, {{"tasks/parking_bay", 1}, {"tasks/pillar", 3}, {"tasks/pillar_slot", 2}, {"tasks/base_slot", 1}}},
        PiecesCase{5, {{"tasks/parking_bay", 1}}},
        PiecesCase{6, {{"tasks/parking_bay", 1}, {"tasks/pillar", 2}, {"tasks/pillar_slot", 3}}},
        PiecesCase{7, {{"tasks/parking_bay", 1}, {"tasks/rod_bundle", 2}, {"tasks/rod_grid", 2}, {"tasks/rod_set", 2},
                       {"tasks/cross_rod_set", 1}}},
        PiecesCase{8, {{"tasks/parking_bay", 1}, {"tasks/pillar", 1}, {"tasks/pillar_slot", 1}, {"tasks/rod_bundle", 1},
                       {"tasks/rod_grid", 1}, {"tasks/rod_set", 1}, {"tasks/cross_rod_set", 1}}},
        PiecesCase{9, {{"tasks/parking_bay", 2}}},
        PiecesCase{10, {{"tasks/road_checkpoint", 3}}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// --- every level ----------------------------------------------------------------------------------

class AnyLevel : public ::testing::TestWithParam<int> {};

TEST_P(AnyLevel, OwnCountdownOnTheHudAndAGuideOverItsOwnTargets) {
  Level l(GetParam());
  ASSERT_TRUE(l.loaded) << ::testing::PrintToString(l.log.texts());
  ASSERT_NE(l.root, nullptr);
  EXPECT_TRUE(l.root->activeInHierarchy());
  auto* timer = l.root->getComponent<game::CountDownTimer>();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Timer.get(), l.world.find("/Canvas/pnGamePlay/Timer", true));
  EXPECT_GE(timer->InitialTimeInSeconds, 150.0f);
  auto* guide = l.root->getComponent<game::MissionGuide>();
  ASSERT_NE(guide, nullptr);
  ASSERT_FALSE(guide->steps.empty());
  for (const auto& step : guide->steps) {
    ASSERT_TRUE(step.target);
    EXPECT_TRUE(inside(*step.target, *l.root)) << step.target->name();
  }
  EXPECT_TRUE(guide->waiting(guide->steps.front()));
  // the one countdown running is this level's
  int timers = 0;
  for (auto* t : l.world.findObjectsOfType<game::CountDownTimer>()) timers += t->gameObject().activeInHierarchy() ? 1 : 0;
  EXPECT_EQ(timers, 1);
  // The crane truck stands parked in every level; its arrow shows only where it has a bay to aim at.
  const int level = GetParam();
  const bool craneLevel = level == 4 || level == 6 || level == 7 || level == 8;
  GameObject* craneArrow = l.world.find("/MobileCrane/Pointer", true);
  ASSERT_NE(craneArrow, nullptr);
  EXPECT_EQ(craneArrow->activeInHierarchy(), craneLevel);
}

// Every level the scene has, counted from it.
INSTANTIATE_TEST_SUITE_P(Levels, AnyLevel, ::testing::Range(1, testing_support::levelsInGamePlay() + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(LevelList, OneTileForEveryLevelOfTheScene) {
  testing_support::Sandbox s;
  ASSERT_TRUE(s.load("LevelSelection"));
  const auto* list = s.world.findObjectOfType<game::LevelSelection>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(static_cast<int>(list->levels.size()), testing_support::levelsInGamePlay());
}

}  // namespace

