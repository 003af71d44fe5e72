#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/content/resources.h"
#include "engine/physics/hinge_joint.h"
#include "engine/store/settings.h"
#include "game/hazards/bouncy_ball.h"
#include "game/hazards/canon.h"
#include "game/hazards/explosive.h"
#include "game/hazards/firework_missile.h"
#include "game/hazards/ufo.h"
#include "game/headless_round_fixture.h"
#include "game/ragdoll/ragdoll_fixture.h"
#include "game/ragdoll/vehicle_part.h"
#include "game/ragdoll/vehicle_wheel.h"

#include <cmath>

namespace {

using game::Vehicle;

// The real doll 0 on one of the shipped launchers, standing on a floor where the templates expect
// the ground (3.2 below their root).
struct LauncherFixture : ragdolltest::DollFixture {
    void SetUp() override {
        DollFixture::SetUp();
        auto& ground = scene().createObject("Floor");
        ground.setLayer(8);
        ground.transform().setPosition({0.0f, -4.2f, 0.0f});
        ground.addComponent<engine::BoxCollider>().setSize({800.0f, 2.0f, 4.0f});
        ground.addComponent<game::Ground>();
    }
    // Spawns the template as the round's vehicle with the doll posed on it.
    template <typename V> V* ride(const char* file) {
        auto tmpl = engine::Resources::loadTemplate(file);
        EXPECT_TRUE(tmpl) << file;
        if (!tmpl) return nullptr;
        data->vehiclePoolPrefab.push_back({50, 0, file, tmpl});
        gc->createVehicle(50);
        frames(1);
        return dynamic_cast<V*>(gc->currentVehicle.get());
    }
    game::VehiclePart& first(Vehicle& v) { return *v.PartToPush(); }
};

// The shot's impulse on the hip, along the hip's own up axis: shootForce, and half again at full
// power. Nothing else has pushed the hip before the first physics step.
struct CannonShot : LauncherFixture, ::testing::WithParamInterface<std::pair<float, float>> {};

TEST_P(CannonShot, PushesTheHipAlongItsUpAxisWithTheScaledShootForce) {
    const auto [power, factor] = GetParam();
    auto* cannon = ride<game::Canon>("vehicles/cannon");
    ASSERT_NE(cannon, nullptr);
    game::DollPart& hip = part("Hip");
    const glm::vec3 up = hip.transform().up();
    gc->startSimulate(power);
    const glm::vec3 momentum = hip.rigidbody->velocity() * hip.rigidbody->mass();
    EXPECT_NEAR(glm::dot(momentum, up), factor * cannon->shootForce, 0.01f * cannon->shootForce);
    EXPECT_NEAR(glm::length(momentum - glm::dot(momentum, up) * up), 0.0f, 0.01f * cannon->shootForce);
    EXPECT_FLOAT_EQ(game::Canon::shotImpulse(cannon->shootForce, power), factor * cannon->shootForce);
}

INSTANTIATE_TEST_SUITE_P(Powers, CannonShot,
                         ::testing::Values(std::pair{0.0f, 1.0f}, std::pair{0.5f, 1.25f},
                                           std::pair{1.0f, 1.5f}));

// The shot is heard only with the player's Sound option on and the cannon allowed to sound (the
// menu's showcase clears that).
struct CannonSound : LauncherFixture, ::testing::WithParamInterface<std::tuple<int, bool, bool>> {
    void SetUp() override {
        engine::AudioDevice::openSilent();
        LauncherFixture::SetUp();
    }
    void TearDown() override {
        LauncherFixture::TearDown();
        engine::AudioDevice::close();
    }
};

TEST_P(CannonSound, PlaysOnlyWithSoundOnAndAllowed) {
    const auto [soundOption, allowSound, heard] = GetParam();
    engine::Settings::store().setInt("Sound", soundOption);
    auto* cannon = ride<game::Canon>("vehicles/cannon");
    ASSERT_NE(cannon, nullptr);
    ASSERT_TRUE(cannon->shootAudio);
    cannon->allowSound = allowSound;
    gc->startSimulate(1.0f);
    EXPECT_EQ(cannon->shootAudio->isPlaying(), heard);
    EXPECT_EQ(cannon->shootAudio->clip(), engine::AudioClip::named("cannon"));
}

INSTANTIATE_TEST_SUITE_P(Options, CannonSound,
                         ::testing::Values(std::tuple{1, true, true}, std::tuple{0, true, false},
                                           std::tuple{1, false, false}));

// At power 0 the rocket gets no thrust, and its charge still goes off once the thrust's time is up.
TEST_F(LauncherFixture, AFireworkAtPowerZeroStaysOnItsStandAndStillExplodes) {
    auto* rocket = ride<game::FireworkMissile>("vehicles/fireworksmissile");
    ASSERT_NE(rocket, nullptr);
    ASSERT_TRUE(rocket->explo);
    const glm::vec3 start = first(*rocket).transform().position();
    gc->startSimulate(0.0f);
    gameSeconds(rocket->launchDuration - 0.1);
    EXPECT_TRUE(rocket->explo && !rocket->explo->blownUp()) << "not before the thrust's time is up";
    EXPECT_TRUE(rocket->launching());
    EXPECT_LT(glm::length(first(*rocket).transform().position() - start), 0.5f) << "no thrust";
    EXPECT_EQ(gc->stats.blasts, 0);
    gameSeconds(0.2);
    EXPECT_FALSE(rocket->explo) << "the charge blew up and is gone";
    EXPECT_FALSE(rocket->launching());
    EXPECT_EQ(gc->stats.blasts, 1);
}

TEST_F(LauncherFixture, AFireworkAtFullPowerThrustsUpItsRailBeforeTheBang) {
    auto* rocket = ride<game::FireworkMissile>("vehicles/fireworksmissile");
    ASSERT_NE(rocket, nullptr);
    const glm::vec3 start = first(*rocket).transform().position();
    gc->startSimulate(1.0f);
    gameSeconds(rocket->launchDuration * 0.5);
    const glm::vec3 moved = first(*rocket).transform().position() - start;
    EXPECT_GT(moved.x, 3.0f);
    EXPECT_GT(moved.y, 3.0f) << "it climbs";
    EXPECT_EQ(gc->stats.blasts, 0);
}

// Two saucers far apart, one started at power 0.2 and one at full power, fly the same.
TEST_F(LauncherFixture, TheSaucersLiftDoesNotDependOnPower) {
    auto tmpl = engine::Resources::loadTemplate("vehicles/ufo");
    ASSERT_TRUE(tmpl);
    game::UFO* saucers[2] = {};
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& o = engine::instantiate(*tmpl, scene());
        o.transform().setPosition({-200.0f + 400.0f * static_cast<float>(i), 0.0f, 0.0f});
        saucers[i] = o.getComponent<game::UFO>();
        ASSERT_NE(saucers[i], nullptr);
    }
    frames(1);
    const glm::vec3 start[2] = {first(*saucers[0]).transform().position(),
                                first(*saucers[1]).transform().position()};
    saucers[0]->startEngine(0.2f, nullptr);
    saucers[1]->startEngine(1.0f, nullptr);
    gameSeconds(1.0);
    const glm::vec3 flown[2] = {first(*saucers[0]).transform().position() - start[0],
                                first(*saucers[1]).transform().position() - start[1]};
    EXPECT_GT(flown[0].y, 1.0f) << "it lifts";
    EXPECT_GT(flown[0].x, 1.0f) << "and drifts right";
    EXPECT_NEAR(flown[0].x, flown[1].x, 1e-3f);
    EXPECT_NEAR(flown[0].y, flown[1].y, 1e-3f);
    EXPECT_TRUE(saucers[0]->lifting() && saucers[1]->lifting());
    gameSeconds(saucers[0]->flyTime);
    EXPECT_FALSE(saucers[0]->lifting() || saucers[1]->lifting()) << "the lift ends after flyTime";
}

TEST(LauncherLift, IsUpAndRightScaledByTheStep) {
    const glm::vec3 f = game::UFO::liftForce(6000.0f, 0.5f);
    EXPECT_FLOAT_EQ(f.x, 3000.0f);
    EXPECT_FLOAT_EQ(f.y, 3000.0f);
    const glm::vec3 kick = game::BouncyBall::kick(400.0f, 0.5f);
    EXPECT_FLOAT_EQ(kick.x, 400.0f) << "twice as much forward";
    EXPECT_FLOAT_EQ(kick.y, 200.0f);
    EXPECT_EQ(game::BouncyBall::kick(400.0f, 0.0f), glm::vec3(0.0f)) << "no kick at power 0";
}

// Whatever the launch, no launcher drives a wheel or runs an engine: the cannon has a wheel, and
// it stays still.
struct NoEngine : LauncherFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(NoEngine, NoLauncherDrivesWheelsOrRuns) {
    Vehicle* v = ride<Vehicle>(GetParam());
    ASSERT_NE(v, nullptr);
    gc->startSimulate(1.0f);
    frames(30);
    EXPECT_TRUE(v->wheels.empty());
    EXPECT_FALSE(v->running);
    for (const auto& p : v->parts) {
        auto* w = dynamic_cast<game::VehicleWheel*>(p.get());
        if (w && w->wheelHingeJoint) {
            EXPECT_FALSE(w->wheelHingeJoint->useMotor()) << p->object().name();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Launchers, NoEngine,
                         ::testing::Values("vehicles/cannon", "vehicles/ufo", "vehicles/fireworksmissile",
                                           "vehicles/ball"));

// Whole rounds on the first level: at full power every launcher keeps the doll in the air for at
// least a second and a half and scores more than at 0.2; the saucer flies the same at both.
TEST(LauncherRounds, FullPowerFliesLongerAndScoresMoreThanAFifthExceptTheSaucer) {
    struct Case {
        int vehicle;
        const char* name;
        bool sameAtAnyPower;
    } cases[] = {{3, "cannon", false}, {6, "saucer", true}, {10, "firework", false}, {1, "ball", false}};
    for (const Case& c : cases) {
        nlohmann::json r[2];
        const float powers[2] = {0.2f, 1.0f};
        for (int i = 0; i < 2; ++i) {
            game::GameOptions o;
            o.app.headless = true;
            o.app.seed = 1;
            o.level = 0;
            o.vehicle = c.vehicle;
            o.power = powers[i];
            r[i] = roundtest::playHeadless(o);
            ASSERT_TRUE(r[i].contains("score")) << c.name;
        }
        EXPECT_GE(r[1]["airTime"].get<double>(), 1.5) << c.name << ": " << r[1].dump();
        const int low = r[0]["score"]["total"].get<int>(), full = r[1]["score"]["total"].get<int>();
        if (c.sameAtAnyPower)
            EXPECT_EQ(full, low) << c.name;
        else
            EXPECT_GT(full, low) << c.name;
    }
}

} // namespace
