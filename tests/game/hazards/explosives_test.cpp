/*
 * Tests what sets charges off, what their blasts do to bodies and to the doll, and how they act in
 * a round. It goes from small to large: the trigger rule as a plain function, then bare scenes
 * stepped by hand, then fixtures with a doll or a controller, then whole headless rounds. The
 * small tests place objects so that distances and pushes can be worked out on paper. The whole
 * rounds use one fixed seed and compare the JSON reports of runs that differ in a single choice.
 */
#include "engine/content/resources.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigid_body.h"
#include "game/hazards/blast.h"
#include "game/hazards/bomb.h"
#include "game/hazards/explosive.h"
#include "game/hazards/explosive_spot.h"
#include "game/hazards/meteor.h"
#include "game/hazards/meteor_shower.h"
#include "game/hazards/missile.h"
#include "game/headless_round_fixture.h"
#include "game/ragdoll/ragdoll_fixture.h"
#include "game/round/level.h"

#include <cmath>
#include <limits>

using namespace game;

namespace {

// One physics step at 60 a second: something moving at 30 covers half a unit in it.
constexpr float kStep = 1.0f / 60.0f;

// A free box in the game plane with no gravity, so only what the test does moves it.
engine::RigidBody& box(engine::Scene& scene, glm::vec3 at, float mass = 1.0f, bool gravity = false) {
    // The sides are one unit long, so the faces lie half a unit from the given position. With the
    // default mass of 1, a push changes the velocity by its own size.
    auto& o = scene.createObject("Box");
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>().setSize({1.0f, 1.0f, 1.0f});
    auto& body = o.addComponent<engine::RigidBody>();
    body.setMass(mass);
    body.freezeToPlane();
    body.setUseGravity(gravity);
    return body;
}

// The collider is 2 high, so its centre goes one unit below the wanted surface: for top 0 it spans
// -2 to 0. It gets no rigid body, which makes it static ground.
engine::SceneObject& floorAt(engine::Scene& scene, float top) {
    auto& o = scene.createObject("Floor");
    o.transform().setPosition({0.0f, top - 1.0f, 0.0f});
    o.addComponent<engine::BoxCollider>().setSize({100.0f, 2.0f, 4.0f});
    return o;
}

// Builds a charge of any type that has a blow force and radius. It has a collider but no rigid
// body, so it stays put; tests that need it to move add a body themselves.
template <typename E> E& charge(engine::Scene& scene, glm::vec3 at, float blowForce, float blowRadius) {
    auto& o = scene.createObject("Charge");
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider>().setSize({1.0f, 1.0f, 1.0f});
    auto& e = o.addComponent<E>();
    e.blowForce = blowForce;
    e.blowRadius = blowRadius;
    return e;
}

TEST(ExplosiveTrigger, TheSummedSpeedsInWholeUnitsMustBeAboveTheThreshold) {
    // Converting NaN or infinity to an integer has no defined result in C++, so a rule that counts
    // in whole units needs an answer for both of them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float threshold, relative, other;
        bool blows;
    } cases[] = {
        {20.0f, 12.0f, 8.0f, false},  // exactly the threshold
        {20.0f, 12.0f, 9.0f, true},   // one unit more
        {20.0f, 12.0f, 8.99f, false}, // 20.99 is 20 in whole units
        {20.5f, 21.0f, 0.0f, true},   // a fractional threshold below the whole sum
        {0.0f, 0.5f, 0.4f, false},    // 0.9 is 0: not above 0
        {20.0f, nan, 5.0f, false},    // a broken contact never blows
        {20.0f, inf, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Explosive::triggers(c.threshold, c.relative, c.other), c.blows)
            << c.threshold << " against " << c.relative << " + " << c.other;
}

// A real contact: what hits the charge must have a body of its own and be fast enough; the
// charge's own speed against static ground never counts.
TEST(ExplosiveTrigger, AContactBlowsItOnlyWhenTheOtherSideHasABodyAndSpeed) {
    struct Case {
        const char* name;
        bool chargeMoves; // else the charge is static and a box falls onto it
        float speed;
        bool blows;
    } cases[] = {
        {"a box hitting it hard", false, 30.0f, true},
        {"a box touching it softly", false, 8.0f, false},
        {"falling hard onto static ground", true, 40.0f, false},
    };
    for (const Case& c : cases) {
        engine::Scene scene;
        Explosive* e = nullptr;
        engine::RigidBody* mover = nullptr;
        // In both layouts the two start a little apart, so the contact comes from the motion. The
        // charge's underside is at 0.5 above a floor at 0; in the other case the charge's top is
        // at 0.5 and the box's underside at 0.7.
        if (c.chargeMoves) {
            floorAt(scene, 0.0f);
            e = &charge<Explosive>(scene, {0.0f, 1.0f, 0.0f}, 10.0f, 2.0f);
            mover = &e->object().addComponent<engine::RigidBody>();
            mover->freezeToPlane();
            mover->setUseGravity(false);
        } else {
            e = &charge<Explosive>(scene, {0.0f, 0.0f, 0.0f}, 10.0f, 2.0f);
            mover = &box(scene, {0.0f, 1.2f, 0.0f});
        }
        // With 20 the soft box stays below even if its speed counts twice, 8 + 8 = 16, while the
        // hard one is above at 30 alone. The falling charge has a relative speed of 40, so only
        // the missing body on the other side can keep it from blowing.
        e->triggerForce = 20.0f;
        mover->setVelocity({0.0f, -c.speed, 0.0f});
        // Twenty steps are a third of a second. Even the box at 8 covers about 2.7 units in that
        // time, far more than the gap of 0.2, so a charge that hasn't blown was really touched.
        for (int i = 0; i < 20 && !e->blownUp(); ++i) scene.fixedStep(kStep);
        EXPECT_EQ(e->blownUp(), c.blows) << c.name;
    }
}

TEST(MeteorContact, AnyContactBlowsItTheLevelsStaticGroundIncluded) {
    for (bool ground : {true, false}) {
        engine::Scene scene;
        // Both targets have their top at 0, so the meteor meets them at the same height; the heavy
        // box differs from the floor in having a body.
        if (ground)
            floorAt(scene, 0.0f);
        else
            box(scene, {0.0f, -0.5f, 0.0f}, 50.0f);
        auto& m = charge<Meteor>(scene, {0.0f, 0.7f, 0.0f}, 10.0f, 2.0f);
        // Far above the speed of 2 used here, so the ordinary threshold rule could not set it off.
        m.triggerForce = 1000.0f; // not a meteor's rule
        auto& body = m.object().addComponent<engine::RigidBody>();
        body.freezeToPlane();
        body.setUseGravity(false);
        body.setVelocity({0.0f, -2.0f, 0.0f});
        // The gap is 0.2 and the speed 2, so contact comes after about 0.1 s, or 6 of the 30
        // steps.
        for (int i = 0; i < 30 && !m.blownUp(); ++i) scene.fixedStep(kStep);
        EXPECT_TRUE(m.blownUp()) << (ground ? "on the ground" : "on a slow box");
    }
}

TEST(BombBlast, ABodyAtTheEdgeIsPushedHarderThanOneCloseBy) {
    engine::Scene scene;
    // The radius of 5 takes in both boxes, at distances 1 and 4. No physics step is run, so the
    // velocities read below are the blast's alone, untouched by contacts.
    auto& bomb = charge<Bomb>(scene, {0.0f, 0.0f, 0.0f}, 12.0f, 5.0f);
    engine::RigidBody& near = box(scene, {1.0f, 0.0f, 0.0f});
    engine::RigidBody& edge = box(scene, {-4.0f, 0.0f, 0.0f});
    bomb.BlowUp();
    // Away from the bomb, growing with the distance: (position - bomb) x force x 1.5 over mass 1.
    EXPECT_NEAR(near.velocity().x, 18.0f, 0.5f);
    // -4 x 12 x 1.5 is -72, four times the 18 of the near box, which leaves room for the factor of
    // 3 below.
    EXPECT_NEAR(edge.velocity().x, -72.0f, 1.0f);
    EXPECT_GT(glm::length(edge.velocity()), 3.0f * glm::length(near.velocity()));
}

// The round's doll, with the test's charges and kits.
struct ExplosivesFixture : ragdolltest::DollFixture {
    // Stands in for the HUD's button, so the tests can see whether the controller shows or hides
    // it.
    engine::SceneObject* useKit = nullptr;

    // The base has to be set up first, as it provides the scene, the controller and the data used
    // here. The order of the two kits matters: the tests take createKit(0) to be the bomb and
    // createKit(1) the missile.
    void SetUp() override {
        DollFixture::SetUp();
        useKit = &scene().createObject("UseKit");
        gc->useKitButton = useKit;
        data->kitPoolPrefab.push_back({0, 0, "Bomb", engine::Resources::loadTemplate("kits/bomb")});
        data->kitPoolPrefab.push_back({1, 0, "Missile", engine::Resources::loadTemplate("kits/missile")});
    }

    // Every part moving, so that a part the blast stops shows it.
    void setAllMoving() {
        // A speed of 5, far from the 1e-4 below which the tests call a part stopped.
        for (auto& [name, p] : doll()->parts) p->rigidbody->setVelocity({3.0f, 4.0f, 0.0f});
    }
    glm::vec3 velocityOf(const char* name) { return part(name).rigidbody->velocity(); }
    glm::vec3 positionOf(const char* name) { return part(name).rigidbody->position(); }
    float massOf(const char* name) { return part(name).rigidbody->mass(); }
};

// Two parts caught (neither the hip): the doll is stopped once and thrown by the hip; the first
// part found gets no push of its own and the second gets its own, whichever order the query gives.
TEST_F(ExplosivesFixture, TwoPartsInOneBlastStopTheDollOnceAndPushTheHipAndTheSecondPart) {
    launch();
    setAllMoving();
    // Moves the two parts far from the rest of the doll. Each is then half a unit beside the
    // centre and one above it, about 1.12 away and well inside the radius of 2.5.
    part("LeftFoot").rigidbody->setPosition({40.0f, 0.0f, 0.0f});
    part("RightHand").rigidbody->setPosition({41.0f, 0.0f, 0.0f});
    const glm::vec3 centre{40.5f, -1.0f, 0.0f};
    auto& e = charge<Explosive>(scene(), centre, 9.0f, 2.5f);
    e.BlowUp();

    // The hip is far outside the radius and still gets the full 9 over its mass: the direction has
    // length 1, so distance does not weaken the push.
    const glm::vec3 hipPush = blastDirection(centre, positionOf("Hip")) * 9.0f / massOf("Hip");
    EXPECT_NEAR(glm::length(velocityOf("Hip") - hipPush), 0.0f, 0.05f) << "one normalised push";
    // Which of the two parts is found first is left open, so the loop accepts either. The first
    // one found has been stopped and not pushed, so its speed is about 0 and it is passed over;
    // the other must have exactly its own push.
    int pushed = 0;
    for (const char* name : {"LeftFoot", "RightHand"}) {
        const glm::vec3 v = velocityOf(name);
        if (glm::length(v) < 1e-4f) continue;
        ++pushed;
        const glm::vec3 own = blastDirection(centre, positionOf(name)) * 9.0f / massOf(name);
        EXPECT_NEAR(glm::length(v - own), 0.0f, 0.05f) << name;
    }
    EXPECT_EQ(pushed, 1) << "the first part found is only the doll's handle";
    for (auto& [name, p] : doll()->parts) {
        if (name == "Hip" || name == "LeftFoot" || name == "RightHand") continue;
        EXPECT_LT(glm::length(p->rigidbody->velocity()), 1e-4f) << name << " was not stopped";
    }
    // One blast is counted although two parts were caught.
    EXPECT_EQ(gc->stats.blasts, 1);
}

TEST_F(ExplosivesFixture, TheHipAloneInABlastGetsOnePushNotTwo) {
    launch();
    setAllMoving();
    // The centre is exactly one unit below the hip, so the push points straight up: all of 9 over
    // the mass in y and nothing in x. A second push, as hip and as caught part, would give 18 over
    // the mass.
    part("Hip").rigidbody->setPosition({60.0f, 0.0f, 0.0f});
    const glm::vec3 centre{60.0f, -1.0f, 0.0f};
    charge<Explosive>(scene(), centre, 9.0f, 1.5f).BlowUp();
    EXPECT_NEAR(velocityOf("Hip").y, 9.0f / massOf("Hip"), 0.05f);
    EXPECT_NEAR(velocityOf("Hip").x, 0.0f, 0.05f);
    EXPECT_LT(glm::length(velocityOf("Head")), 1e-4f);
}

TEST_F(ExplosivesFixture, ABombWithNoUsesLeftStillBlowsGoesToMinusOneAndHidesTheButton) {
    gc->createKit(0);
    launch();
    auto* bomb = dynamic_cast<Bomb*>(gc->currentKit.get());
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(useKit->activeSelf()) << "a kit shows the button when the ride starts";
    // The count does not gate the blast: a use at 0 lowers it to -1 and the bomb goes off all the
    // same.
    bomb->useCount = 0;
    gc->UseKit();
    EXPECT_EQ(bomb->useCount, -1);
    EXPECT_TRUE(bomb->blownUp());
    EXPECT_FALSE(useKit->activeSelf());
    EXPECT_EQ(gc->stats.blasts, 1);
    EXPECT_EQ(gc->stats.kitUses, 1);
    // The blast marks the bomb as blown at once, but its object goes with the next frame, so the
    // bare pointer is read only before this line.
    frames(1);
    EXPECT_FALSE(gc->currentKit) << "the bomb is gone with its blast";
}

TEST_F(ExplosivesFixture, TheMissileCarriesTheDollUpAndBlowsOnlyAfterLettingGo) {
    addFloor();
    gc->createKit(1);
    launch();
    auto* missile = dynamic_cast<Missile*>(gc->currentKit.get());
    ASSERT_NE(missile, nullptr);
    ASSERT_TRUE(missile->trailRenderer);
    EXPECT_FALSE(missile->trailRenderer->activeSelf()) << "no trail before the launch";
    const float startY = positionOf("Hip").y;
    gc->UseKit();
    EXPECT_EQ(missile->useCount, 0);
    EXPECT_TRUE(missile->launching());
    EXPECT_TRUE(missile->trailRenderer->activeSelf());

    // Three quarters of the launch time, so the missile is still thrusting and still joined to the
    // doll when the next checks run.
    gameSeconds(missile->launchDuration * 0.75);
    EXPECT_GT(positionOf("Hip").y, startY + 1.5f) << "the thrust lifts the doll with it";
    EXPECT_TRUE(missile->joint()) << "still strapped on";
    EXPECT_EQ(gc->stats.blasts, 0);

    // A Ref turns empty when its object is destroyed, so it can be asked whether the missile is
    // still there; the bare pointer is not used from here on.
    engine::Ref<Missile> live = missile;
    int guard = 0;
    // Goes one frame at a time to catch the frame of the blast, where the joint must already be
    // gone. The guard ends the wait after 120 frames if no blast comes.
    while (gc->stats.blasts == 0 && guard++ < 120) {
        ASSERT_TRUE(live);
        frames(1);
        if (live && live->blownUp()) {
            EXPECT_FALSE(live->joint()) << "let go before the blast";
        }
    }
    EXPECT_EQ(gc->stats.blasts, 1);
    EXPECT_FALSE(useKit->activeSelf()) << "a spent missile hides the button";
    frames(1);
    EXPECT_FALSE(live);
}

// A gameplay round whose controller the test drives, with a shower of rocks that stay where they
// appear (no body, no collider), so every one is counted where it was dropped.
struct ShowerFixture : roundtest::RoundFixture {
    // The bounds are relative to the shower, so at x = 100 the rocks appear between 95 and 105.
    // numSpawn is the number of timers that drop them, and 0 gives none.
    MeteorShower& shower(int numSpawn) {
        auto& o = scenes.current().createObject("Shower");
        o.transform().setPosition({100.0f, 50.0f, 0.0f});
        auto& s = o.addComponent<MeteorShower>();
        s.meteorPrefab = roundtest::parse(R"({"name": "Rock", "components": [{"type": "Meteor"}]})");
        s.boundLeft = -5.0f;
        s.boundRight = 5.0f;
        s.numSpawn = numSpawn;
        return s;
    }
    std::vector<Meteor*> meteors() { return scenes.current().findObjectsOfType<Meteor>(); }
};

TEST_F(ShowerFixture, ANoTimerShowerDropsNothingWhileTheRoundIsPlayed) {
    shower(0);
    gc->startSimulate(1.0f);
    gameSeconds(3.0);
    // Checked so that the empty result can't come from a round that had already ended.
    EXPECT_EQ(gc->State(), GAMESTATE::SIMULATING);
    EXPECT_TRUE(meteors().empty());
}

TEST_F(ShowerFixture, ItDropsNothingBeforeTheLaunchAndItsTimersKeepRunningForTheRound) {
    shower(3);
    gameSeconds(3.0);
    EXPECT_TRUE(meteors().empty()) << "not simulating";
    gc->startSimulate(1.0f);
    // Each timer has been firing since the start; every period is at most 0.75 s.
    gameSeconds(0.8);
    const auto fell = meteors();
    EXPECT_GE(fell.size(), 3u);
    for (Meteor* m : fell) {
        const glm::vec3 at = m->transform().position();
        // The range is 100 - 5 to 100 + 5, with a small allowance for rounding.
        EXPECT_GE(at.x, 95.0f - 1e-3f);
        EXPECT_LE(at.x, 105.0f + 1e-3f);
        EXPECT_FLOAT_EQ(at.y, 50.0f);
        const float f = m->transform().localScale().x;
        EXPECT_GE(f, 0.75f);
        EXPECT_LE(f, 1.0f);
    }
}

TEST_F(ShowerFixture, AnExplosiveSpotStandsAFreshChargeForEveryRound) {
    auto tmpl = roundtest::parse(R"({"name": "Spot", "position": [20, 0],
        "components": [{"type": "ExplosiveSpot", "explosivePrefab": "hazards/explosive_crate"}]})");
    auto& spot = *engine::instantiate(*tmpl, scenes.current(), &gc->currentLevel->object())
                      .getComponent<ExplosiveSpot>();
    // The charge is there as soon as the spot is built, before any frame has run.
    ASSERT_TRUE(spot.current());
    auto* first = spot.current()->getComponent<Explosive>();
    ASSERT_NE(first, nullptr);
    // Blown directly and not by a contact. It takes a frame until the object is gone and current()
    // is empty.
    first->BlowUp();
    frames(1);
    EXPECT_FALSE(spot.current()) << "blown";

    // The new charge stands at once, without a frame in between, and it must be a fresh one that
    // hasn't blown.
    gc->startNewGame();
    ASSERT_TRUE(spot.current());
    EXPECT_FALSE(spot.current()->getComponent<Explosive>()->blownUp());
    // Knocked away in a round, it is back on its spot for the next.
    spot.current()->transform().setPosition({35.0f, 4.0f, 0.0f});
    // Here the old charge is still whole when the new round starts. The frame after it lets the
    // old copy go before the count below, which would otherwise find two.
    gc->startNewGame();
    frames(1);
    ASSERT_TRUE(spot.current());
    EXPECT_NEAR(glm::length(spot.current()->transform().position() - glm::vec3(20.0f, 0.0f, 0.0f)), 0.0f,
                0.01f);
    EXPECT_EQ(scenes.current().findObjectsOfType<Explosive>().size(), 1u) << "the old copy is gone";
}

// ---- whole rounds -------------------------------------------------------------------------------

nlohmann::json round(int level, int vehicle, int kit, std::vector<float> useKitAt = {},
                     std::vector<std::pair<int, int>> props = {}) {
    // Seed and power are fixed, so when two calls differ in one argument, a difference between
    // their reports comes from that argument.
    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = 1;
    o.level = level;
    o.vehicle = vehicle;
    o.kit = kit;
    o.power = 1.0f;
    o.useKitAt = std::move(useKitAt);
    o.props = std::move(props);
    o.unlockAll = true;
    return roundtest::playHeadless(o);
}

TEST(ExplosivesRound, EachKitUsedAtOneSecondChangesTheRoundAndTheMissileAddsAirTime) {
    for (int kit : {0, 1}) {
        // The compared round carries the same kit and doesn't use it, so the difference comes from
        // the use and not from having the kit along.
        const nlohmann::json kept = round(0, -1, kit);
        const nlohmann::json used = round(0, -1, kit, {1.0f});
        ASSERT_TRUE(kept.contains("score") && used.contains("score")) << kit;
        EXPECT_EQ(kept["kitUses"], 0) << kit;
        EXPECT_EQ(used["kitUses"], 1) << kit;
        EXPECT_EQ(kept["blasts"], 0) << kit;
        EXPECT_EQ(used["blasts"], 1) << kit << ": " << used.dump();
        EXPECT_NE(used["score"], kept["score"]) << kit;
        if (kit == 1) {
            // Only the missile has to add air time, by more than one second over the unused round.
            EXPECT_GT(used["airTime"].get<double>(), kept["airTime"].get<double>() + 1.0) << used.dump();
        }
    }
}

TEST(ExplosivesRound, AnExplosiveBarrelOnASlotOfLevelOneChangesTheRide) {
    const nlohmann::json empty = round(1, 0, -1);
    // The pair is slot and prop: {0, 3} puts prop 3 on slot 0, which the report gives back as
    // props["0"] == 3.
    const nlohmann::json barrel = round(1, 0, -1, {}, {{0, 3}});
    ASSERT_TRUE(empty.contains("score") && barrel.contains("score"));
    EXPECT_EQ(barrel["props"]["0"], 3);
    // Without the barrel nothing blows on this ride, so the blasts of the other round are due to
    // it.
    EXPECT_EQ(empty["blasts"], 0);
    EXPECT_GE(barrel["blasts"].get<int>(), 1) << barrel.dump();
    EXPECT_NE(barrel["score"], empty["score"]);
}

// The crate wall and the meteors of the canyon level: every ride's report stays finite (a NaN is
// written as null), and a ride that reaches the canyon sets charges off.
TEST(ExplosivesRound, TheCanyonsChargesBlowAndEveryFigureStaysFinite) {
    for (int vehicle : {2, 8, 9}) {
        const nlohmann::json r = round(2, vehicle, -1);
        // Leaves the test when the report has no score, since the loops below read its entries.
        ASSERT_TRUE(r.contains("score")) << vehicle;
        for (const auto& [key, value] : r["score"].items())
            EXPECT_TRUE(value.is_number_integer()) << vehicle << " " << key << ": " << r.dump();
        // The type is tested before the value: get<double>() throws on null, which is how a NaN
        // shows up in the report.
        for (const char* key : {"airTime", "flips", "hipTurns", "maxHipSpin", "gameSeconds"})
            EXPECT_TRUE(r[key].is_number() && std::isfinite(r[key].get<double>())) << vehicle << " " << key;
        EXPECT_GT(r["blasts"].get<int>(), 5) << vehicle;
        EXPECT_LT(r["gameSeconds"].get<double>(), 60.0) << vehicle << ": the round still ends";
    }
}

} // namespace
