// Parking bays, road-paving checkpoints and water: arrivals, the delayed next steps, the
// control-bound steps, and bays or vehicles that lack a piece.
#include "engine/physics/car_controller.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/orbit_camera_rig.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/fader.h"
#include "game/machines/ship_controller.h"
#include "game/tasks/parking.h"
#include "game/tasks/road_creator_detector.h"
#include "game/tasks/water_detector.h"
#include "tests/game/tasks/task_fixture.h"

namespace tasks_test {
namespace {

/// A land vehicle: root (body and car) → Body → Hitbox (tagged "Player"), `extraDepth` more
/// levels for the paving machine.
std::string vehicle(const std::string& name, float z, bool paver = false) {
  // The hitbox is what a checkpoint meets, and the vehicle is found by climbing from it. The root
  // is two parents up for a truck and three for a paver, so the depth of this nesting is part of
  // what is tested.
  const std::string hitbox = "{name: Hitbox, tag: Player, components: [{type: BoxCollider, fields: {size: [2, 1, 3]}}]}";
  // Without gravity the vehicle stays at y = 1 although the scenes have no ground to carry it.
  return "  - name: " + name + "\n    transform: {position: [0, 1, " + std::to_string(z) + "]}\n"
         "    components: [{type: RigidBody, fields: {useGravity: false, mass: 1000}}, {type: CarController}]\n"
         "    children:\n      - name: Body\n        children: [" +
         (paver ? "{name: Frame, children: [" + hitbox + "]}" : hitbox) + "]\n";
}

// A list of objects without a heading of its own, so vehicles can be appended to it; their entries
// must keep the same indentation. Objects that a task is expected to show start inactive, and the
// controls start as for driving, so that each hand-over is visible as a change.
const char* kSite = R"(
  - name: Bay
    transform: {position: [0, 1, 0]}
    components:
      - {type: MeshRenderer}
      - {type: BoxCollider, fields: {isTrigger: true, size: [4, 2, 6]}}
      - type: Parking
        fields: {CranePointer: /CranePointer, parkingPos: /BayPose, ShipCam: /ShipCam, VehicleCam: /VehicleCam,
                 SandParticles: /Sand, SandBtn: /SandBtn, MudPale: /Mud, SandCam: /SandCam, CraneArm3: /CraneArm3,
                 MixtureBtn: /MixtureBtn, CoalParticle: /Coal, Parking2: /Bay2, FillCube: /FillCube,
                 RuntimeInst: /Inst/Line}
    children: [{name: Glow}]
  - {name: BayPose, transform: {position: [0.5, 1, 0.5], rotation: [0, 90, 0]}}
  - {name: CranePointer}
  - {name: ShipCam}
  - {name: VehicleCam, active: false, components: [{type: OrbitCameraRig}]}
  - {name: CraneArm3}
  - {name: Sand, active: false}
  - {name: SandBtn, active: false}
  - {name: Mud, active: false}
  - {name: SandCam, active: false}
  - {name: MixtureBtn, active: false}
  - {name: Coal, active: false}
  - {name: Bay2, active: false}
  - {name: FillCube, active: false}
  - name: Inst
    active: false
    children: [{name: Line, components: [{type: Text}, {type: AutoType2, fields: {letterPause: 0}}]}]
  - name: Levels
    components:
      # Only its control groups are switched here; the level targets it requires are stand-ins.
      - type: LevelsMechanism
        enabled: false
        fields: {GasBtn: /Levels/Gas, RevBtn: /Levels/Rev, RightBtn: /Levels/Right, LeftBtn: /Levels/Left,
                 CraneArmInc: /Levels/ArmInc, CraneArmDec: /Levels/ArmDec, CraneJoyFG: /Levels/JoyFG,
                 CraneJoyBG: /Levels/JoyBG, ArmImg: /Levels/Arm, ShipLeft: /Levels/ShipLeft,
                 ShipRight: /Levels/ShipRight, SliderBG: /Levels/Slider, FillArea: /Levels/Slider/Fill,
                 HandleSlideArea: /Levels/Slider/Handle, Pointer: /Levels/Arrow, VehicleCam: /VehicleCam,
                 ShipCam: /ShipCam, RuntimeInst: /Inst/Line, MobileCrane: /Truck, Ship: /Ship,
                 BrokenRoundBridge: /Levels/Target, BrokenBridge: /Levels/Target, Cutscene: /Levels/Target,
                 Play: /Levels/Target, Mixture: /Levels/Target, Roler: /Levels/Target, RoadCreator: /Levels/Target,
                 L4Parking: /Levels/Target, L6Parking: /Levels/Target, L7Parking: /Levels/Target,
                 L8Parking: /Levels/Target, L9Mixture: /Levels/Target, L10RoadCreator: /Levels/Target}
    children:
      - {name: Arrow, active: false, components: [{type: LookatTarg}]}
      - {name: Target}
      - {name: Gas, components: [{type: Image}]}
      - {name: Rev, components: [{type: Image}]}
      - {name: Right, components: [{type: Image}]}
      - {name: Left, components: [{type: Image}]}
      - {name: ArmInc, components: [{type: Image, enabled: false}]}
      - {name: ArmDec, components: [{type: Image, enabled: false}]}
      - {name: JoyFG, components: [{type: Image, enabled: false}]}
      - {name: JoyBG, components: [{type: Image, enabled: false}]}
      - {name: Arm, components: [{type: Image, enabled: false}]}
      - {name: ShipLeft, components: [{type: Image}]}
      - {name: ShipRight, components: [{type: Image}]}
      - {name: Slider, components: [{type: Image}], children: [{name: Fill}, {name: Handle}]}
  - name: Ship
    tag: Boat
    transform: {position: [0, 1, 30]}
    components: [{type: RigidBody, fields: {isKinematic: true}}, {type: BoxCollider, fields: {size: [3, 2, 8]}},
                 {type: ShipController, fields: {controlledByInput: true}}]
)";

// Holds the scene and its short queries apart from the test fixture, so a table test can make a
// new one for each case while ParkingTest inherits it.
struct SiteScene : TaskScene {
  // The bay's trigger spans z from -3 to 3. The trucks at -20 and -40 and the ship at 30 are well
  // clear of it, so nothing arrives until a test makes it.
  void build(int level, const std::string& extra = "") { load(kSite + vehicle("Truck", -20) + vehicle("Truck2", -40) + extra, level); }
  game::Parking& bay() { return comp<game::Parking>("/Bay"); }
  // A used bay has lost its marker renderer, its first child and its trigger. The last of these is
  // what makes it ignore later vehicles.
  bool bayUsed() {
    return !comp<engine::Renderer>("/Bay").enabled() && !obj("/Bay/Glow").activeSelf() &&
           !comp<engine::BoxCollider>("/Bay").enabled();
  }
  bool frozen(const std::string& path) {
    return comp<engine::RigidBody>(path).constraints() == engine::RigidbodyConstraints::FreezeAll;
  }
  // The position repeats that of BayPose in the scene text, so the two must change together. The
  // absolute dot product accepts either sign of the same rotation.
  bool onBayPose(const std::string& path) {
    const engine::Transform& t = obj(path).transform();
    return glm::length(t.position() - engine::Vec3(0.5f, 1.0f, 0.5f)) < 1e-4f &&
           std::abs(glm::dot(t.rotation(), obj("/BayPose").transform().rotation())) > 0.9999f;
  }
  // Null until a task hands the camera over, which makes it the sign that the next task has begun.
  engine::Transform* camAnchor() { return comp<engine::OrbitCameraRig>("/VehicleCam").getAnchor(); }
  bool image(const std::string& path) { return comp<engine::ui::Image>(path).enabled(); }
  // False while the screen is covered, true again once the fade is over.
  bool fadeCleared() { return game::Fader::Instance()->fadeComplete; }
};

class ParkingTest : public ::testing::Test, public SiteScene {};

// Each level parks the vehicle in the same way and differs only in what follows: 4 and 7 hand over
// to the crane, 9 shows the mixer button, and 2 just ends the fade.
TEST(ParkingBay, ALandVehicleParksAndFourSecondsLaterItsLevelsNextTaskBegins) {
  enum class Next { Crane, MixerButton, Nothing };
  struct Case {
    int level;
    Next next;
  };
  for (const Case c : {Case{4, Next::Crane}, Case{7, Next::Crane}, Case{9, Next::MixerButton}, Case{2, Next::Nothing}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    SiteScene s;
    s.build(c.level);
    // The truck still stands at z = -20, so the arrival comes from this call and not from a
    // physical contact. Its effects are checked at once, before any time passes.
    s.enter<game::Parking>("/Bay", "/Truck/Body/Hitbox");
    EXPECT_TRUE(s.bayUsed());
    EXPECT_FALSE(s.obj("/CranePointer").activeSelf());
    EXPECT_EQ(s.bay().vehicle(), &s.obj("/Truck")) << "the parent of the collider's parent";
    EXPECT_FALSE(s.comp<engine::CarController>("/Truck").canControl);
    EXPECT_TRUE(s.frozen("/Truck"));
    EXPECT_TRUE(s.onBayPose("/Truck"));
    // The waits of 3.9 s and then 0.2 s enclose the 4 s mark, 3 s of cover and 1 s of hold, with
    // room for the length of a frame.
    s.w.advance(3.9);
    EXPECT_FALSE(s.fadeCleared()) << "covered for 3 s, then held";
    EXPECT_TRUE(s.image("/Levels/Gas"));
    s.w.advance(0.2);
    EXPECT_TRUE(s.fadeCleared()) << "a hold of 1 s";
    EXPECT_EQ(s.camAnchor(), c.next == Next::Crane ? &s.obj("/CraneArm3").transform() : nullptr);
    // For the crane the driving buttons give way to the arm buttons. In the other levels both
    // groups stay as they were.
    EXPECT_EQ(s.image("/Levels/Gas"), c.next != Next::Crane);
    EXPECT_EQ(s.image("/Levels/ArmInc"), c.next == Next::Crane);
    EXPECT_EQ(s.obj("/MixtureBtn").activeSelf(), c.next == Next::MixerButton);
    // The hand-over must not release the truck, so its pose is checked again long after it.
    s.w.advance(5.0);
    EXPECT_TRUE(s.frozen("/Truck")) << "stays parked";
    EXPECT_TRUE(s.onBayPose("/Truck"));
    EXPECT_EQ(s.errors(), 0u);
  }
}

// Takes the path through real trigger contacts, unlike the tests that call enter.
TEST_F(ParkingTest, AVehicleDrivenInParksAndTheUsedBayIgnoresTheNextOne) {
  build(4);
  // Hiding the pointer is optional: the arrival has to skip it and still park the truck.
  bay().CranePointer = nullptr;  // may be left empty
  w.step(2);
  obj("/Truck").transform().setPosition({0.0f, 1.0f, 0.0f});
  w.step(3);
  ASSERT_TRUE(bayUsed()) << "the trigger saw the truck";
  // The second truck is put where the first one arrived and left there past the hand-over, so a
  // trigger that was still on would have caught it.
  obj("/Truck2").transform().setPosition({0.0f, 1.0f, 0.0f});
  w.advance(5.0);
  EXPECT_EQ(bay().vehicle(), &obj("/Truck"));
  EXPECT_TRUE(comp<engine::CarController>("/Truck2").canControl);
  EXPECT_FALSE(frozen("/Truck2"));
  EXPECT_EQ(camAnchor(), &obj("/CraneArm3").transform()) << "handed over once, for the first truck";
  EXPECT_EQ(errors(), 0u);
}

// The ship carries its own collider and tag, so the arriving object is the vehicle itself and no
// parents are climbed. Its next task comes at 4 s like a truck's, but its fade lasts until 5 s, 3
// s of cover and 2 s of hold.
TEST_F(ParkingTest, TheShipParksAndThenShowsTheSandButtonAndThrowsSand) {
  build(5);
  enter<game::Parking>("/Bay", "/Ship");
  EXPECT_TRUE(bayUsed());
  EXPECT_TRUE(obj("/CranePointer").activeSelf()) << "only a land vehicle hides the pointer";
  EXPECT_TRUE(frozen("/Ship"));
  EXPECT_FALSE(comp<game::ShipController>("/Ship").controlledByInput);
  EXPECT_TRUE(onBayPose("/Ship"));
  w.advance(3.9);
  EXPECT_FALSE(obj("/SandBtn").activeSelf());
  // Camera and throttle are checked just before the hand-over, so the changes below are known to
  // come from it and not from the arrival.
  EXPECT_TRUE(obj("/ShipCam").activeSelf());
  EXPECT_TRUE(image("/Levels/Slider"));
  w.advance(0.2);
  EXPECT_FALSE(obj("/ShipCam").activeSelf());
  EXPECT_TRUE(obj("/VehicleCam").activeSelf());
  // The same camera serves trucks and ship, so besides being switched on it must be given the ship
  // as its anchor.
  EXPECT_EQ(camAnchor(), &obj("/Ship").transform());
  EXPECT_TRUE(obj("/SandBtn").activeSelf());
  // The sand button lies where the throttle was: the ship's controls make way for it.
  for (const char* control : {"/Levels/ShipLeft", "/Levels/ShipRight", "/Levels/Slider"}) {
    EXPECT_FALSE(image(control)) << control;
  }
  // The slider's fill and handle are separate objects, so switching off the slider's image alone
  // would leave them showing.
  EXPECT_FALSE(obj("/Levels/Slider/Fill").activeSelf());
  EXPECT_FALSE(obj("/Levels/Slider/Handle").activeSelf());
  // At 4.9 s the sand button is already out while the fade still runs, and at 5.1 s the fade is
  // over.
  w.advance(0.8);
  EXPECT_FALSE(fadeCleared()) << "the ship's fade holds 2 s";
  w.advance(0.2);
  EXPECT_TRUE(fadeCleared());
  // Besides starting the sand and the mud, this swaps the view from the vehicle camera to the sand
  // camera.
  bay().ThrowSand();
  EXPECT_TRUE(obj("/Sand").activeSelf());
  EXPECT_TRUE(obj("/Mud").activeSelf());
  EXPECT_FALSE(obj("/VehicleCam").activeSelf());
  EXPECT_TRUE(obj("/SandCam").activeSelf());
}

TEST_F(ParkingTest, LevelNineUnloadsThenReleasesTheTruckForTheSecondBlock) {
  build(9);
  enter<game::Parking>("/Bay", "/Truck/Body/Hitbox");
  // Passes the 4 s hand-over first, so the unloading begins from a bay whose own delayed step is
  // done.
  w.advance(4.1);
  bay().Unload();
  EXPECT_TRUE(obj("/Coal").activeSelf());
  EXPECT_TRUE(obj("/FillCube").activeSelf());
  // Undoes the parking: the coal stops, the second bay opens, and the truck gets back both its
  // controls and its freedom to move. Either one alone would leave it standing.
  bay().L9NextTask();
  EXPECT_FALSE(obj("/Coal").activeSelf());
  EXPECT_TRUE(obj("/Bay2").activeSelf());
  EXPECT_TRUE(comp<engine::CarController>("/Truck").canControl);
  EXPECT_EQ(comp<engine::RigidBody>("/Truck").constraints(), engine::RigidbodyConstraints::None);
  // The instruction is typed by a component, so it gets some time before the whole line is
  // compared.
  w.advance(1.0);
  EXPECT_TRUE(obj("/Inst").activeSelf());
  EXPECT_EQ(comp<engine::ui::Text>("/Inst/Line").text, "Now fill the second road block");
}

// The delay counts scaled time: 2.0 s before the pause and 1.9 s after it make 3.9 s, still too
// early, and 0.2 s more passes the 4 s. The 10 s spent paused add nothing.
TEST_F(ParkingTest, PausingHoldsTheNextTask) {
  build(4);
  enter<game::Parking>("/Bay", "/Truck/Body/Hitbox");
  w.advance(2.0);
  w.world.setTimeScale(0.0f);
  w.advance(10.0);
  EXPECT_EQ(camAnchor(), nullptr);
  w.world.setTimeScale(1.0f);
  w.advance(1.9);
  EXPECT_EQ(camAnchor(), nullptr);
  w.advance(0.2);
  EXPECT_EQ(camAnchor(), &obj("/CraneArm3").transform());
}

// Each case takes away one piece that the arrival needs, or sends a vehicle that never had it. The
// arrival must give up with a single line that names the object, and leave no delayed step behind.
TEST(ParkingBay, AMissingPieceStopsTheArrivalWithOneErrorLine) {
  struct Case {
    const char* name;
    const char* arriving;
    // A plain function pointer is enough, since the lambdas capture nothing and get the scene as
    // their argument.
    void (*breakScene)(SiteScene&);
    const char* line;
  };
  const Case cases[] = {
      {"bay without marker", "/Truck/Body/Hitbox",
       [](SiteScene& s) { s.w.world.destroy(*s.obj("/Bay").getComponent<engine::Renderer>()); }, "Parking: /Bay has no renderer"},
      {"bay without second marker", "/Truck/Body/Hitbox", [](SiteScene& s) { s.w.world.destroy(s.obj("/Bay/Glow")); },
       "Parking: /Bay has no first child"},
      {"vehicle without car controller", "/Truck/Body/Hitbox",
       [](SiteScene& s) { s.w.world.destroy(*s.obj("/Truck").getComponent<engine::CarController>()); },
       "Parking: /Truck has no car controller"},
      {"vehicle without rigid body", "/Cart/Body/Hitbox", [](SiteScene&) {}, "Parking: /Cart has no rigid body"},
      {"ship without its controller", "/Ship",
       [](SiteScene& s) { s.w.world.destroy(*s.obj("/Ship").getComponent<game::ShipController>()); },
       "Parking: /Ship has no ShipController"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiteScene s;
    // A cart whose root has a car controller but no body (the engine says so at load).
    s.build(4, "  - name: Cart\n    components: [{type: CarController}]\n"
               "    children: [{name: Body, children: [{name: Hitbox, tag: Player, components: [{type: BoxCollider}]}]}]\n");
    c.breakScene(s);
    // Completes the removal before the arrival. The log is cleared after it, so errors from
    // loading the incomplete cart are not counted with those of the arrival.
    s.w.step();
    s.w.log.clear();
    s.enter<game::Parking>("/Bay", c.arriving);
    s.w.advance(5.0);
    EXPECT_EQ(s.errors(), 1u);
    EXPECT_TRUE(s.w.log.contains(c.line));
    // After 5 s a step that had already run would no longer be pending either, so the camera
    // anchor below is what shows that it never ran.
    EXPECT_FALSE(s.comp<game::Parking>("/Bay").isInvoking("NextTask"));
    EXPECT_EQ(s.camAnchor(), nullptr) << "no hand-over";
    EXPECT_FALSE(s.obj("/SandBtn").activeSelf());
  }
}

// --- road paving ------------------------------------------------------------------------

const char* kRoad = R"(
  - name: Link1
    transform: {position: [0, 1, 0]}
    components: [{type: BoxCollider, fields: {isTrigger: true, size: [6, 2, 2]}},
                 {type: RoadCreatorDetector, fields: {NextDetector: /Link2, NewPos: /Stretch2}}]
  - name: Link2
    active: false
    transform: {position: [100, 1, 0]}
    components: [{type: BoxCollider, fields: {isTrigger: true, size: [6, 2, 2]}}, {type: RoadCreatorDetector}]
  - {name: Stretch2, transform: {position: [100, 1, -30], rotation: [0, 180, 0]}}
  - name: Water
    transform: {position: [0, -5, 0]}
    components: [{type: BoxCollider, fields: {isTrigger: true, size: [50, 2, 50]}}, {type: WaterDetector}]
)";

// The paver starts at z = -10, clear of the first link, and the water's top at y = -4 is far below
// it, so neither is met by accident.
struct RoadScene : TaskScene {
  void build() { load(std::string(kRoad) + vehicle("Paver", -10, true)); }
  engine::Vec3 paverAt() { return obj("/Paver").transform().position(); }
};

class RoadTest : public ::testing::Test, public RoadScene {};

// A link with a NextDetector opens that one and moves the paver after 3 s. A link without one ends
// the level instead. The second link lies 100 m away and starts inactive, so the chain can only be
// taken in order.
TEST_F(RoadTest, EachLinkSwitchesOnTheNextAndMovesThePaverTheLastCompletes) {
  build();
  w.step(2);
  obj("/Paver").transform().setPosition({0.0f, 1.0f, 0.0f});
  w.step(3);
  EXPECT_FALSE(comp<engine::BoxCollider>("/Link1").enabled());
  EXPECT_EQ(comp<game::RoadCreatorDetector>("/Link1").vehicle(), &obj("/Paver")) << "three parents up";
  // The used link's collider is off, so moving inside it must not start a second arrival or
  // restart the delay.
  obj("/Paver").transform().setPosition({0.0f, 1.0f, 0.5f});  // drives on inside the used link
  w.advance(2.8);
  EXPECT_FALSE(obj("/Link2").activeSelf());
  w.advance(0.3);
  EXPECT_TRUE(obj("/Link2").activeSelf());
  // The paver is put at Stretch2, 30 m short of the second link, and still has to be driven there.
  EXPECT_LT(glm::length(paverAt() - engine::Vec3(100, 1, -30)), 1e-3f);
  EXPECT_TRUE(comp<engine::CarController>("/Paver").canControl) << "keeps its controls";
  // The last link: the paver drives into it and the level completes 3 s later, where it is.
  obj("/Paver").transform().setPosition({100.0f, 1.0f, 0.0f});
  w.step(3);
  // Taken before the delay, because the last link has no NewPos and must leave the paver where it
  // arrived.
  const engine::Vec3 arrived = paverAt();
  w.advance(2.8);
  EXPECT_FALSE(completed());
  w.advance(0.3);
  EXPECT_TRUE(completed());
  EXPECT_EQ(completions(), 1u);
  EXPECT_LT(glm::length(paverAt() - arrived), 1e-3f);
  EXPECT_EQ(errors(), 0u);
}

TEST_F(RoadTest, WaterLosesTheLevelTwoSecondsAfterAFallAndStaysArmed) {
  build();
  // The water object lacks the player's tag, so the link must ignore it and keep its trigger on
  // for the paver.
  enter<game::RoadCreatorDetector>("/Link1", "/Water");  // not the paver
  EXPECT_TRUE(comp<engine::BoxCollider>("/Link1").enabled());
  enter<game::WaterDetector>("/Water", "/Paver/Body/Frame/Hitbox");
  w.advance(1.9);
  // The checks at 1.9 s and 2.1 s enclose the 2 s between the fall and the loss.
  EXPECT_FALSE(game::GameManager::Instance()->overFlag());
  w.advance(0.2);
  EXPECT_TRUE(game::GameManager::Instance()->overFlag());
  // Unlike a parking bay or a road link, the water keeps accepting arrivals, so a second fall
  // starts another fade and another delayed loss even though the level is already over.
  enter<game::WaterDetector>("/Water", "/Paver/Body/Frame/Hitbox");
  EXPECT_TRUE(comp<game::WaterDetector>("/Water").isInvoking("MakeGameOver")) << "still armed";
  EXPECT_FALSE(game::Fader::Instance()->fadeComplete);
  w.advance(3.0);
  // The second loss comes due within these 3 s, but a level that is already over logs nothing
  // more.
  EXPECT_EQ(w.log.count("Game Over Fun"), 1u);
}

TEST_F(RoadTest, WaterAfterTheLevelIsCompleteOnlyFades) {
  build();
  // Completion comes before the fall, so the delayed loss meets a level that has already been won
  // and must not take the win back.
  game::GameManager::Instance()->LevelComplete();
  enter<game::WaterDetector>("/Water", "/Paver/Body/Frame/Hitbox");
  EXPECT_FALSE(game::Fader::Instance()->fadeComplete) << "the fade runs";
  w.advance(3.0);
  // Checked after the 2 s delay has run out, since a check made earlier could not show that the
  // loss was ignored.
  EXPECT_TRUE(completed());
  EXPECT_TRUE(w.log.contains("Level Complete"));
}

}  // namespace
}  // namespace tasks_test
