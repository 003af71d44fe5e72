#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/random.h"
#include "engine/physics/fixed_joint.h"
#include "engine/tasks/task.h"
#include "engine/time/time.h"
#include "game/ragdoll/vehicle.h"
#include "game/ragdoll/vehicle_part.h"
#include "ragdoll_fixture.h"

#include <algorithm>

using namespace game;
using ragdolltest::DollFixture;

namespace {

float speedOf(DollPart& p) { return glm::length(p.rigidbody->velocity()); }

// Holds a body at one spin from each physics step to the next, so the flip rule reads exactly it.
engine::Task keepSpinning(engine::Ref<engine::RigidBody> body, float spin) {
    for (;;) {
        if (body) body->setAngularVelocity({0.0f, 0.0f, spin});
        co_await engine::nextPhysicsStep();
    }
}

TEST_F(DollFixture, TheTemplateIsFourteenPartsBelowTheHipWithJointsThatHold) {
    EXPECT_EQ(doll()->parts.size(), 14u);
    ASSERT_TRUE(doll()->hip);
    EXPECT_EQ(doll()->hip->object().name(), "Hip");
    EXPECT_FALSE(doll()->hip->partHingeJoint);
    for (auto& [name, p] : doll()->parts) {
        EXPECT_EQ(p->doll.get(), doll()) << name;
        if (name == "Hip") continue;
        EXPECT_TRUE(p->partHingeJoint) << name;
        EXPECT_TRUE(p->connected) << name << " hangs from a part";
        EXPECT_TRUE(p->boneSpite) << name;
        EXPECT_FLOAT_EQ(p->partHingeJoint->breakForce(), static_cast<float>(doll()->partJointBreakForce))
            << name;
    }
    EXPECT_FLOAT_EQ(part("Head").partDamageMulti, 1.25f);
    EXPECT_FLOAT_EQ(part("LeftFoot").partDamageMulti, 0.75f);
    EXPECT_FLOAT_EQ(part("LeftKnee").partDamageMulti, 1.0f);
}

TEST_F(DollFixture, ATemplateWithoutAllFourteenPartsIsRefused) {
    auto broken = roundtest::parse(R"({"name": "D", "components": [{"type": "Doll"}],
        "children": [{"name": "Hip", "components": [{"type": "RigidBody"}]}]})");
    try {
        engine::instantiate(*broken, scene());
        FAIL() << "a doll without its limbs was built";
    } catch (const engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Head"), std::string::npos) << e.what();
    }
}

TEST_F(DollFixture, WithNothingNearThePusherThereIsNoPushAndAirTimeStartsAtOnce) {
    doll()->pushStart->transform().setPosition({500.0f, 500.0f, 0.0f});
    frames(1);
    const double now = engine::Time::time();
    launch(1.0f);
    EXPECT_TRUE(doll()->pushStart->activeSelf()) << "the pusher stays visible";
    EXPECT_NEAR(doll()->startAirTime, now, 1e-9);
    for (auto& [name, p] : doll()->parts) EXPECT_FLOAT_EQ(speedOf(*p), 0.0f) << name;

    // And with the pusher in place, the push throws the doll forward and up, and the pusher hides.
    gc->resetSimulate();
    gc->createDoll(1);
    frames(1);
    launch(1.0f);
    EXPECT_FALSE(doll()->pushStart->activeSelf());
    frames(2);
    EXPECT_GT(doll()->hip->rigidbody->velocity().x, 5.0f);
}

TEST_F(DollFixture, AirPaysAHundredMoreForEachHalfSecondAfterTheFirst) {
    launch(); // no floor: the doll falls from the first step on
    std::vector<long long> seen;
    auto sub = gc->score->OnScoreChange.subscribe([&](std::int64_t) { seen.push_back(gc->score->airScore); });
    gameSeconds(0.5);
    EXPECT_EQ(gc->score->airScore, 0) << "nothing in the first half second";
    gameSeconds(1.1);
    EXPECT_EQ(seen, (std::vector<long long>{100, 300, 600}));
    EXPECT_NEAR(doll()->TotalAirTime, 1.6f, 0.05f);
}

TEST_F(DollFixture, ADollAtRestStartsTheCountdownOnlyAfterTheFirstSecond) {
    launch();
    for (auto& [name, p] : doll()->parts) p->rigidbody->setKinematic(true); // held still
    gameSeconds(0.95);
    EXPECT_FALSE(gc->counting) << "the rest check waits for the first second";
    gameSeconds(0.1);
    EXPECT_TRUE(gc->counting);
}

TEST_F(DollFixture, ADollThatCollapsesOnTheGroundEarnsNoAir) {
    addFloor();
    frames(1);
    launch();
    gameSeconds(2.0);
    EXPECT_EQ(gc->score->airScore, 0);
    EXPECT_LT(doll()->TotalAirTime, 0.2f);
}

TEST_F(DollFixture, FlipsPayTwoHundredThenFourHundredThenSixHundred) {
    launch();
    std::vector<long long> flips;
    auto sub =
        gc->score->OnScoreChange.subscribe([&](std::int64_t) { flips.push_back(gc->score->flipScore); });
    for (int frame = 0; frame < 60 * 3 && doll()->TotalFlipCount < 3.0f; ++frame) {
        doll()->hip->rigidbody->setAngularVelocity({0.0f, 0.0f, 7.0f});
        frames(1);
    }
    std::vector<long long> paid;
    for (long long f : flips)
        if (paid.empty() || paid.back() != f) paid.push_back(f);
    paid.erase(std::remove(paid.begin(), paid.end(), 0), paid.end());
    EXPECT_EQ(paid, (std::vector<long long>{200, 600, 1200}));
}

// Slow motion shortens the step; the hip turns just as far in game time, so it earns the same flips.
TEST_F(DollFixture, TheSameSpinPaysTheSameFlipsAtEveryStepSize) {
    for (float step : {1.0f / 60.0f, 1.0f / 120.0f, 0.002f}) {
        gc->resetSimulate();
        gc->createDoll(1);
        frames(1);
        engine::Time::setFixedDeltaTime(step);
        launch();
        auto spinning = doll()->startSequence(keepSpinning(doll()->hip->rigidbody.get(), 7.0f));
        // 14 radians of turning: a little over two flips' worth, well short of three.
        gameSeconds(2.0);
        spinning.stop();
        EXPECT_EQ(doll()->TotalFlipCount, 2.0f) << "step " << step;
        EXPECT_EQ(gc->score->flipScore, 600) << "step " << step;
        EXPECT_NEAR(doll()->maxHipSpin, 7.0f, 1e-3f) << "step " << step;
    }
    engine::Time::setFixedDeltaTime(1.0f / 60.0f);
}

// The hip's angle about z, in radians.
float hipAngle(Doll& d) {
    const glm::quat q = d.hip->rigidbody->rotation();
    return 2.0f * std::atan2(q.z, q.w);
}

// The push is applied off the centre of the light parts. Whatever spin it leaves must be a spin the
// hip really turns: the flip rule's sum (60 per radian at the normal step) never runs ahead of the
// hip's angle. (It may lag it: the solver turns the parts within a step faster than the cap.)
TEST_F(DollFixture, TheLaunchPaysNoFlipTheDollDidNotTurn) {
    addFloor();
    frames(1);
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        gc->resetSimulate();
        gc->createDoll(1);
        frames(1);
        engine::Random::setSeed(seed);
        launch(1.0f);
        float last = hipAngle(*doll()), turned = 0.0f, ahead = 0.0f;
        for (int step = 0; step < 180; ++step) {
            frames(1);
            const float now = hipAngle(*doll());
            turned += std::remainder(now - last, 6.2831853f);
            last = now;
            if (doll()->TotalFlipCount == 0.0f)
                ahead = std::max(ahead, std::abs(doll()->rotation / 60.0f) - std::abs(turned));
        }
        EXPECT_LE(doll()->maxHipSpin, 7.0f + 1e-3f) << "seed " << seed;
        EXPECT_LT(ahead, 0.3f) << "seed " << seed << ": the flip sum ran ahead of the hip's turn";
        if (std::abs(turned) < 6.0f) {
            EXPECT_EQ(doll()->TotalFlipCount, 0.0f) << "seed " << seed << ": turned " << turned;
        }
    }
}

// The doll templates, registered under ids 10 to 13.
std::vector<std::string> registerAllDolls(game::GameFlowData& data) {
    std::vector<std::string> paths;
    for (int d = 0; d < 4; ++d) {
        paths.push_back("dolls/doll" + std::to_string(d));
        auto tmpl = engine::Resources::loadTemplate(paths.back());
        EXPECT_TRUE(tmpl) << paths.back();
        if (tmpl) data.dollPoolPrefab.push_back({10 + d, 0, paths.back(), tmpl});
    }
    return paths;
}

// The push and the jump are the doll's own: with nothing to hit, no doll loses a part to them, at
// full power and whatever the push's random strength.
TEST_F(DollFixture, NoDollTearsAPartToItsOwnLaunchPushOrEjectJump) {
    const std::vector<std::string> dolls = registerAllDolls(*data);
    for (int d = 0; d < 4; ++d) {
        const std::string& path = dolls[static_cast<std::size_t>(d)];
        for (std::uint64_t seed = 1; seed <= 9; ++seed) {
            gc->resetSimulate();
            gc->createDoll(10 + d);
            frames(1);
            engine::Random::setSeed(seed);
            launch(1.0f);
            ASSERT_FALSE(doll()->pushStart->activeSelf()) << path << ": the push was given";
            gameSeconds(0.5);
            EXPECT_EQ(gc->score->damageScore, 0) << path << ": nothing to hit in the air";
            EXPECT_TRUE(doll()->listTearedPart.empty())
                << path << " seed " << seed << " lost " << doll()->listTearedPart.front() << " to its push";
        }

        // Standing on a floating board that its feet grip, it lets go and jumps.
        gc->resetSimulate();
        gc->createDoll(10 + d);
        auto& car = scene().createObject("Board");
        car.transform().setPosition({0.0f, -3.52f, 0.0f});
        car.addComponent<engine::BoxCollider>().setSize({6.0f, 1.0f, 2.0f});
        auto& body = car.addComponent<engine::RigidBody>();
        body.setMass(200.0f);
        body.setUseGravity(false);
        auto& vehicle = car.addComponent<Vehicle>();
        vehicle.holdMultiple = 1000;
        frames(1);
        launch(0.0f, &vehicle);
        gameSeconds(0.3);
        ASSERT_TRUE(doll()->holdVehicle()) << path;
        const float before = doll()->hip->rigidbody->velocity().y;
        doll()->Eject();
        gameSeconds(0.1);
        // The whole doll takes the jump: 450 over a doll's weight, less a tenth of a second of
        // gravity, is well over 10 for every doll.
        EXPECT_GT(doll()->hip->rigidbody->velocity().y, before + 10.0f) << path << " jumps";
        EXPECT_TRUE(doll()->listTearedPart.empty()) << path << " lost " << doll()->listTearedPart.front()
                                                    << " to its jump, damage " << gc->score->damageScore;
        gc->resetSimulate();
        car.destroy();
        frames(1);
    }
}

TEST_F(DollFixture, TearingTheHeadSilencesTheScreamAndTheDollStaysRelaxed) {
    engine::AudioDevice::openSilent();
    addFloor();
    frames(1);
    launch();
    doll()->Scream();
    ASSERT_TRUE(doll()->scream);
    EXPECT_TRUE(doll()->scream->isPlaying());
    part("Head").partHingeJoint->setBreakForce(0.001f);
    frames(3);
    ASSERT_EQ(doll()->listTearedPart, std::vector<std::string>{"Head"});
    EXPECT_FALSE(doll()->scream->isPlaying());
    doll()->Scream();
    EXPECT_FALSE(doll()->scream->isPlaying()) << "no voice without a head";
    // The floor goes from under the doll: falling freely would be FLY_DOWN for a doll with a head.
    floor->transform().setPosition({0.0f, -400.0f, 0.0f});
    gameSeconds(0.5);
    EXPECT_EQ(doll()->state, DOLL_SIMULATE_STATE::RELAX);
    EXPECT_EQ(gc->score->dismemberScore, 469) << "a vital part: round(1.25 x 75 x 5)";
    engine::AudioDevice::close();
}

TEST_F(DollFixture, EjectLetsGoButKeepsTheDeadGripsSoTheRideStateLasts) {
    // A vehicle-like body right under the doll's hands and feet.
    auto& car = scene().createObject("Vehicle");
    car.transform().setPosition({0.3f, -1.5f, 0.0f});
    car.addComponent<engine::BoxCollider>().setSize({3.0f, 1.0f, 2.0f});
    auto& body = car.addComponent<engine::RigidBody>();
    body.setMass(200.0f);
    body.setUseGravity(false);
    auto& vehicle = car.addComponent<Vehicle>();
    auto& eject = scene().createObject("Eject");
    gc->ejectButton = &eject;
    frames(1);
    launch(1.0f, &vehicle);
    EXPECT_TRUE(vehicle.running);
    ASSERT_GE(doll()->holderJoints.size(), 2u);
    for (const auto& j : doll()->holderJoints)
        EXPECT_EQ(j->connectedBody(), &body) << "each grip holds the car";
    frames(2);
    EXPECT_EQ(doll()->state, DOLL_SIMULATE_STATE::ON_VEHICLE);
    EXPECT_TRUE(eject.activeSelf());

    const std::size_t grips = doll()->holderJoints.size();
    doll()->Eject();
    EXPECT_FALSE(doll()->holdVehicle());
    frames(1);
    EXPECT_EQ(doll()->holderJoints.size(), grips) << "dead entries stay";
    EXPECT_FALSE(eject.activeSelf());
    EXPECT_FALSE(vehicle.running);
    EXPECT_EQ(doll()->state, DOLL_SIMULATE_STATE::ON_VEHICLE) << "still within reach of the car";
}

// Generated vehicles keep their colliders on child shapes of the part bodies: a grip on such a
// shape holds the part, and the part is what tells the doll it is still on its vehicle.
TEST_F(DollFixture, ADollRidesAVehicleWhoseCollidersAreOnChildShapes) {
    auto tmpl = roundtest::parse(R"({"name": "Vehicle", "position": [0.3, -1.5],
        "components": [{"type": "Vehicle", "prefix": "OldCar", "breakForce": 5000, "breakTorque": 5000,
                        "targetVelocity": 0, "force": 0, "holdMultiple": 1000}],
        "children": [{"name": "Body", "components": [{"type": "RigidBody", "mass": 200, "useGravity": false}],
          "children": [{"name": "Shell", "components": [{"type": "BoxCollider", "size": [3, 1]}]}]}]})");
    auto& vehicle = *engine::instantiate(*tmpl, scene()).getComponent<Vehicle>();
    ASSERT_EQ(vehicle.parts.size(), 1u);
    frames(1);
    launch(1.0f, &vehicle);
    ASSERT_FALSE(doll()->holderJoints.empty());
    for (const auto& j : doll()->holderJoints)
        EXPECT_EQ(j->connectedBody(), vehicle.parts[0]->rigidbody.get());
    gameSeconds(0.5);
    EXPECT_EQ(doll()->state, DOLL_SIMULATE_STATE::ON_VEHICLE);
    EXPECT_GT(doll()->stateSeconds[0], 0.45f);
    EXPECT_TRUE(doll()->onVehicle);
}

TEST_F(DollFixture, ADollHeldOnlyByItsGripsToAParkedCarEarnsNoAir) {
    // The floor sits well below the doll's feet; the car stands on it, reaching up to the doll.
    addFloor();
    floor->transform().setPosition({0.0f, -7.0f, 0.0f});
    auto& car = scene().createObject("Vehicle");
    car.transform().setPosition({0.0f, -3.75f, 0.0f});
    auto& box = car.addComponent<engine::BoxCollider>();
    box.setSize({4.0f, 4.5f, 2.0f});
    car.addComponent<engine::RigidBody>().setMass(400.0f);
    auto& vehicle = car.addComponent<Vehicle>();
    vehicle.holdMultiple = 1000; // grips that hold whatever the doll's template says
    // Seated deep in its car the doll touches nothing of it: only the grips join the two.
    doll()->IngnoreCollider(box);
    frames(1);
    launch(1.0f, &vehicle);
    ASSERT_FALSE(doll()->holderJoints.empty());
    gameSeconds(2.0);
    ASSERT_TRUE(doll()->holdVehicle());
    EXPECT_EQ(gc->score->airScore, 0);
    EXPECT_LT(doll()->TotalAirTime, 0.2f);

    // Once it lets go, the grips no longer connect it: falling through the car, it is in the air.
    doll()->Eject();
    gameSeconds(0.3);
    EXPECT_GT(doll()->TotalAirTime, 0.2f);
}

TEST_F(DollFixture, ABrokenHeadBoneKeepsTheDollRelaxedForTheRestOfTheRound) {
    addFloor();
    frames(1);
    launch();
    part("Head").Damage(doll()->partBreakForce + 1, part("Head").transform().position());
    frames(1);
    ASSERT_NE(std::find(doll()->listBreakPart.begin(), doll()->listBreakPart.end(), "Head"),
              doll()->listBreakPart.end());
    floor->transform().setPosition({0.0f, -400.0f, 0.0f});
    gameSeconds(0.5);
    EXPECT_EQ(doll()->state, DOLL_SIMULATE_STATE::RELAX) << "falling freely, but the head is broken";
}

TEST_F(DollFixture, ADollThatGripsNothingStopsTheEngineAtOnce) {
    auto& car = scene().createObject("FarCar");
    car.transform().setPosition({100.0f, 0.0f, 0.0f});
    car.addComponent<engine::BoxCollider>();
    car.addComponent<engine::RigidBody>().setUseGravity(false);
    auto& vehicle = car.addComponent<Vehicle>();
    frames(1);
    launch(1.0f, &vehicle);
    EXPECT_TRUE(doll()->holderJoints.empty());
    frames(1);
    EXPECT_FALSE(vehicle.running);
}

} // namespace
