/*
 * Checks a vehicle from its parts list through driving to breaking and scoring. The fixture builds
 * a small car from the JSON below and rests it on a floor; startEngine then releases its bodies
 * and sets the wheel motors. Joint breaks are either reported by calling onJointBreak or caused in
 * physics, and both feed the same break count and score. Points need the round to be simulating,
 * so scoring tests switch the state first.
 */
#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigid_body.h"
#include "game/ragdoll/vehicle.h"
#include "game/ragdoll/vehicle_part.h"
#include "game/ragdoll/vehicle_wheel.h"
#include "game/round/round_fixture.h"

#include <cmath>
#include <limits>

namespace {

using game::Vehicle;
using game::VehiclePart;
using game::VehicleWheel;

// A chassis resting on a floor with one driven wheel, a bumper on its own joint, and a mirror
// hanging from the bumper (so the mirror's parent carries a joint: not a core part).
constexpr const char* kCar = R"({"name": "Car", "components": [{"type": "Vehicle", "prefix": "OldCar",
    "breakForce": 5000, "breakTorque": 5000, "targetVelocity": -600, "force": 300}],
  "children": [{"name": "Chassis", "position": [0, 1.2], "components": [
      {"type": "RigidBody", "mass": 10, "isKinematic": true}, {"type": "BoxCollider", "size": [4, 0.6]},
      {"type": "AudioSource"}],
    "children": [
      {"name": "RearWheel", "position": [-1.5, -0.6], "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": true}, {"type": "SphereCollider", "radius": 0.6,
         "friction": 1}, {"type": "HingeJoint", "connectedBody": "Chassis"}]},
      {"name": "FrontWheel", "position": [1.5, -0.6], "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": true}, {"type": "SphereCollider", "radius": 0.6,
         "friction": 1}, {"type": "HingeJoint", "connectedBody": "Chassis"}]},
      {"name": "Bumper", "position": [2.3, 0], "components": [
        {"type": "RigidBody", "mass": 4, "isKinematic": true}, {"type": "BoxCollider", "size": [0.4, 0.4]},
        {"type": "FixedJoint", "connectedBody": "Chassis"}],
       "children": [{"name": "Mirror", "position": [0, 0.6], "components": [
         {"type": "RigidBody", "mass": 2, "isKinematic": true}, {"type": "BoxCollider", "size": [0.2, 0.2]},
         {"type": "FixedJoint", "connectedBody": "Chassis/Bumper"}]}]},
      {"name": "Sticker", "tag": "CustomItem", "components": [{"type": "RigidBody", "isKinematic": true}]}]}]})";

// Owns nothing itself: car points into the current scene, which holds the instantiated object.
struct VehicleFixture : roundtest::RoundFixture {
    Vehicle* car = nullptr;

    void SetUp() override {
        RoundFixture::SetUp();
        auto& floor = scenes.current().createObject("Floor");
        // The box is 2 high and centred at -1, so its top is at 0. The wheels' centres are at 1.2
        // - 0.6 = 0.6 and their radius is 0.6, so they just touch it.
        floor.transform().setPosition({0.0f, -1.0f, 0.0f});
        floor.addComponent<engine::BoxCollider>().setSize({400.0f, 2.0f, 4.0f});
        car = engine::instantiate(*roundtest::parse(kCar), scenes.current()).getComponent<Vehicle>();
        frames(1);
    }
    // Searches the vehicle's own list, not the scene, so it still finds a part after startEngine
    // has moved it in the hierarchy. An unknown name throws and fails the test with that name.
    VehiclePart& part(const char* name) {
        for (const auto& p : car->parts)
            if (p->object().name() == name) return *p;
        throw std::runtime_error(name);
    }
    float x() { return part("Chassis").transform().position().x; }
    // The round is on, so vehicle points count.
    void simulating() { gc->setState(game::GAMESTATE::SIMULATING); }
};

TEST_F(VehicleFixture, PartsAreEveryBodyButCustomItemsAndWheelsByName) {
    // Chassis, two wheels, bumper and mirror. The sticker has a body too, but its CustomItem tag
    // keeps it out.
    ASSERT_EQ(car->parts.size(), 5u);
    EXPECT_EQ(car->parts[0]->object().name(), "Chassis") << "hierarchy order; the first part is pushed";
    EXPECT_EQ(car->PartToPush(), car->parts[0].get());
    // The template names no wheel component; the object's name alone makes the part a wheel.
    EXPECT_NE(dynamic_cast<VehicleWheel*>(&part("RearWheel")), nullptr);
    EXPECT_EQ(dynamic_cast<VehicleWheel*>(&part("Bumper")), nullptr);
    EXPECT_TRUE(part("Chassis").corePart);
    EXPECT_TRUE(part("Bumper").corePart) << "its parent, the chassis, carries no joint";
    EXPECT_FALSE(part("Mirror").corePart) << "its parent, the bumper, carries a joint";
    // The joint in the template sets no limit of its own; the value comes from the Vehicle
    // component.
    EXPECT_EQ(part("Bumper").partJoint->breakForce(), 5000.0f);
    EXPECT_FLOAT_EQ(part("Mirror").rigidbody->maxAngularVelocity(), 20.0f);
}

// Power multiplies both motor values, so zero leaves the motor switched on with nothing to push or
// brake with, and the engine still counts as running.
TEST_F(VehicleFixture, PowerZeroGivesAMotorWithoutForceAndTheCarStays) {
    const float before = x();
    car->startEngine(0.0f, nullptr);
    ASSERT_EQ(car->wheels.size(), 2u);
    for (const auto& w : car->wheels) {
        EXPECT_TRUE(w->wheelHingeJoint->useMotor());
        EXPECT_EQ(w->wheelHingeJoint->motor().force, 0.0f);
        EXPECT_EQ(w->wheelHingeJoint->motor().targetVelocity, 0.0f);
    }
    EXPECT_TRUE(car->running);
    gameSeconds(1.0);
    EXPECT_NEAR(x(), before, 0.25) << "settling only; a driven car moves metres";
}

TEST_F(VehicleFixture, TheLaunchPowerScalesSpeedAndStrengthAndTheCarDrivesRight) {
    car->startEngine(0.5f, nullptr);
    const engine::JointMotor m = car->wheels[0]->wheelHingeJoint->motor();
    // The template's -600 and 300 times the power of 0.5.
    EXPECT_FLOAT_EQ(m.targetVelocity, -300.0f);
    EXPECT_FLOAT_EQ(m.force, 150.0f);
    EXPECT_TRUE(m.freeSpin);
    // The mirror started out under the bumper. Once bodies move on their own, a nested part would
    // also be dragged by its parent's transform.
    EXPECT_EQ(part("Mirror").transform().parent(), &car->transform()) << "every part directly under the root";
    EXPECT_FALSE(part("Mirror").rigidbody->isKinematic());
    const float before = x();
    gameSeconds(1.0);
    // At -300 degrees a second a wheel of radius 0.6 rolls about 3.1 units a second to the right,
    // so one unit leaves ample time for speeding up.
    EXPECT_GT(x(), before + 1.0f);
}

TEST_F(VehicleFixture, AFreeSpinningMotorNeverBrakesAFasterWheel) {
    car->startEngine(1.0f, nullptr);
    // Lift the car so the wheels spin freely, and spin one far past the motor's target (-600 deg/s).
    for (const auto& p : car->parts) p->rigidbody->setUseGravity(false);
    frames(1);
    engine::RigidBody& wheel = *part("RearWheel").rigidbody;
    // In radians: -18 is about -1031 degrees a second, while the target of -600 is about -10.5. A
    // braking motor would pull the wheel towards -10.5 and past the -15 checked below.
    wheel.setAngularVelocity({0.0f, 0.0f, -18.0f});
    frames(30);
    EXPECT_LT(wheel.angularVelocity().z, -15.0f) << "only friction-free coasting, no braking to the target";
}

TEST_F(VehicleFixture, ANonCoreBreakKeepsTheEngineRunningACoreBreakStopsIt) {
    simulating();
    car->startEngine(1.0f, nullptr);
    // Calls the handler directly, so the joint itself stays whole and only the bookkeeping is
    // tested. The mirror's mass of 2 gives 2 x 25 = 50 points.
    part("Mirror").onJointBreak(6000.0f);
    EXPECT_TRUE(car->running);
    EXPECT_EQ(car->totalBreaks, 1);
    EXPECT_EQ(car->gearsShown, 1);
    EXPECT_EQ(gc->score->vehicleScore, 50) << "25 points a unit of mass";
    // The bumper is a core part, so the same force that only scored for the mirror now stops the
    // engine as well.
    part("Bumper").onJointBreak(6000.0f);
    EXPECT_FALSE(car->running);
    EXPECT_FALSE(car->wheels[0]->wheelHingeJoint->useMotor()) << "the wheels coast";
    EXPECT_EQ(car->totalBreaks, 2);
}

TEST_F(VehicleFixture, AJointThatBreaksInPhysicsScoresOnce) {
    simulating();
    car->startEngine(1.0f, nullptr);
    frames(1);
    part("Mirror").partJoint->setBreakForce(50.0f);
    // An impulse of 30 on a mass of 2 asks for a jump of 15 in speed, far more than a joint
    // limited to 50 can hold back.
    part("Mirror").rigidbody->addForce({0.0f, 30.0f, 0.0f}, engine::ForceMode::Impulse);
    // Leaves many steps after the break, so a second report of the same joint would show up in the
    // count.
    frames(30);
    EXPECT_EQ(car->totalBreaks, 1);
    EXPECT_EQ(gc->score->vehicleScore, 50);
    EXPECT_EQ(part("Mirror").object().getComponent<engine::FixedJoint>(), nullptr);
}

TEST_F(VehicleFixture, WithoutARoundControllerBreaksScoreNothing) {
    gc->object().destroy();
    frames(1);
    // Makes sure the controller is really gone, or the break below would not test the case without
    // one.
    ASSERT_FALSE(game::GameController::instance);
    part("Mirror").onJointBreak(6000.0f);
    EXPECT_EQ(car->totalBreaks, 1);
}

// Needs no fixture, since breakScore depends on its two arguments alone. Huge and infinite forces
// must be capped before the conversion to an integer, because converting a float that does not fit
// is undefined in C++. NaN fails every ordered comparison, so a range check alone can miss it.
TEST(VehicleScore, BreakPointsFollowTheForceAndStayInRange) {
    struct Case {
        float force, mass;
        std::int64_t points;
    } cases[] = {
        {1000.0f, 4.0f, 100}, // an ordinary break: 25 a unit of mass
        {1.1e9f, 4.0f, 100},  // the force term starts only above 1.1e9
        {1.2e9f, 4.0f, 2100}, // (2 x 10 + 1) x 100
        {0.0f, 0.5f, 12},     // 12.5 rounds to even
        {std::numeric_limits<float>::max(), 4.0f, Vehicle::kMaxBreakScore},
        {std::numeric_limits<float>::infinity(), 4.0f, Vehicle::kMaxBreakScore},
        {std::nanf(""), 4.0f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Vehicle::breakScore(c.force, c.mass), c.points) << c.force;
}

TEST_F(VehicleFixture, EnginePitchIsThreeAfterTwoSecondsAndFiveAfterTen) {
    ASSERT_TRUE(car->engineAudio);
    car->startEngine(1.0f, nullptr);
    gameSeconds(2.0);
    EXPECT_NEAR(car->engineAudio->pitch(), 3.0f, 0.05f);
    // Two seconds plus eight make ten since the start. The near-exact comparison needs the pitch
    // to have settled at 5, not to be passing it.
    gameSeconds(8.0);
    EXPECT_FLOAT_EQ(car->engineAudio->pitch(), 5.0f);
    car->stopEngine();
    car->stopEngine(); // harmless twice
    EXPECT_FALSE(car->running);
}

} // namespace
