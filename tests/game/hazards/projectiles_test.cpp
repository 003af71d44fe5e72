#include "engine/content/resources.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "game/hazards/arrow.h"
#include "game/hazards/arrow_shower.h"
#include "game/hazards/arrow_turret.h"
#include "game/hazards/blade_turret.h"
#include "game/hazards/bomb.h"
#include "game/hazards/exploding_blade.h"
#include "game/hazards/explosive.h"
#include "game/headless_round_fixture.h"
#include "game/ragdoll/ragdoll_fixture.h"
#include "game/round/level.h"
#include "game/round/prop_placer.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::SceneObject;

// The real doll 0 of the round, with the shipped arrow and blade.
struct Projectiles : ragdolltest::DollFixture {
    std::shared_ptr<const engine::Template> arrowT, bladeT;
    std::vector<std::pair<std::string, int>> hits;
    std::vector<engine::Subscription> hitSubs;

    void SetUp() override {
        DollFixture::SetUp();
        arrowT = engine::Resources::loadTemplate("hazards/arrow");
        bladeT = engine::Resources::loadTemplate("hazards/blade");
        ASSERT_TRUE(arrowT && bladeT);
        for (auto& [name, part] : doll()->parts)
            hitSubs.push_back(part->OnHit.subscribe(
                [this](int damage, game::DollPart& p) { hits.emplace_back(p.object().name(), damage); }));
    }

    engine::PhysicsWorld& world() { return scene().system<engine::PhysicsWorld>(); }

    // A projectile built from `t` at `at`, facing `dir`, fired.
    SceneObject& fire(const engine::Template& t, glm::vec3 at, glm::vec3 dir) {
        const glm::quat q = glm::angleAxis(std::atan2(dir.y, dir.x), glm::vec3(0, 0, 1));
        SceneObject& o = engine::instantiate(t, scene(), at, q);
        if (auto* a = o.getComponent<game::Arrow>()) a->shoot();
        if (auto* b = o.getComponent<game::ExplodingBlade>()) b->shoot();
        return o;
    }
    game::Arrow& arrow(SceneObject& o) { return *o.getComponent<game::Arrow>(); }
    game::ExplodingBlade& blade(SceneObject& o) { return *o.getComponent<game::ExplodingBlade>(); }

    // A box where the test wants it: static without a body, a body without gravity otherwise.
    SceneObject& box(glm::vec3 at, glm::vec3 size, bool body, bool trigger = false, float mass = 2.0f) {
        SceneObject& o = scene().createObject("Box");
        o.transform().setPosition(at);
        if (body) {
            auto& rb = o.addComponent<engine::RigidBody>();
            rb.setMass(mass);
            rb.setUseGravity(false);
            rb.freezeToPlane();
        }
        auto& c = o.addComponent<engine::BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return o;
    }

    // Frames until `done` holds (or about two seconds have passed); whether it held.
    bool until(const std::function<bool()>& done, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    engine::Collider& colliderOf(const char* part) {
        return *this->part(part).object().getComponent<engine::Collider>();
    }
};

TEST_F(Projectiles, AnArrowThroughATriggerThatIsNoChargeKeepsFlying) {
    box({50, 0, 0}, {4, 4, 4}, false, true);
    SceneObject& a = fire(*arrowT, {40, 0, 0}, {1, 0, 0});
    frames(60); // 45 units: well past the volume
    EXPECT_TRUE(arrow(a).flying);
    EXPECT_TRUE(arrow(a).canAttach);
    EXPECT_GT(a.transform().position().x, 70.0f);
}

// Straight down or slanting in, the arrow stops with its head in the floor, held to the world,
// no longer touching that floor, and hurts nobody.
TEST_F(Projectiles, AnArrowIntoTheGroundSticksThereHeldToTheWorld) {
    addFloor();
    for (glm::vec3 dir : {glm::vec3(0, -1, 0), glm::normalize(glm::vec3(1, -1, 0))}) {
        SceneObject& a = fire(*arrowT, {60, 6, 0}, dir);
        ASSERT_TRUE(until([&] { return !arrow(a).flying; }));
        const auto* joint = a.getComponent<engine::FixedJoint>();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->connectedBody(), nullptr);
        EXPECT_TRUE(
            world().isIgnoringCollision(*arrow(a).collider, *floor->getComponent<engine::Collider>()));
        EXPECT_FALSE(a.getComponent<engine::Collider>()->isTrigger());
        const glm::vec3 stuck = a.transform().position();
        // Its centre within the unit it looks ahead: the head is in the floor (top at -3.02).
        EXPECT_LE(stuck.y, -3.02f + 1.0f);
        EXPECT_GT(stuck.y, -3.02f - 0.3f);
        frames(60);
        EXPECT_NEAR(glm::length(a.transform().position() - stuck), 0.0f, 0.05f) << "held where it struck";
    }
    EXPECT_TRUE(hits.empty());
}

// The damage is the arrow's speed times the part's multiplier, cut to whole points; the whole doll
// stops, then the part alone takes the push of 300 along the flight.
TEST_F(Projectiles, AnArrowIntoADollPartHurtsItStopsTheDollAndPushesThePart) {
    launch();
    frames(2);
    struct Case {
        const char* part;
        int damage; // 33.9 x 1.25, x 1, x 0.75
    } cases[] = {{"Head", 42}, {"LeftArm", 33}, {"RightFoot", 25}};
    for (const Case& c : cases) {
        hits.clear();
        for (auto& [name, p] : doll()->parts) p->rigidbody->setVelocity({3, -2, 0});
        SceneObject& a = fire(*arrowT, {0, 40, 0}, glm::normalize(glm::vec3(1, 2, 0)));
        arrow(a).speed = 33.9f;
        arrow(a).stickInto(colliderOf(c.part));
        ASSERT_EQ(hits.size(), 1u) << c.part;
        EXPECT_EQ(hits[0].first, c.part);
        EXPECT_EQ(hits[0].second, c.damage) << c.part;
        game::DollPart& hit = part(c.part);
        const glm::vec3 push = arrow(a).shootVector * 300.0f / hit.rigidbody->mass();
        for (auto& [name, p] : doll()->parts)
            if (p.get() != &hit) {
                EXPECT_NEAR(glm::length(p->rigidbody->velocity()), 0.0f, 1e-4f) << name;
            }
        EXPECT_NEAR(glm::length(hit.rigidbody->velocity() - push), 0.0f, 1e-3f) << c.part;
        EXPECT_EQ(a.getComponent<engine::FixedJoint>()->connectedBody(), hit.rigidbody.get());
        EXPECT_TRUE(world().isIgnoringCollision(*arrow(a).collider, colliderOf(c.part)));
        a.destroy();
        frames(1);
    }
}

TEST_F(Projectiles, AnArrowShotAtTheDollSticksInAPartAndRidesWithIt) {
    addFloor();
    launch();
    const glm::vec3 hip = part("Hip").transform().position();
    SceneObject& a = fire(*arrowT, hip + glm::vec3(-12, 0, 0), {1, 0, 0});
    ASSERT_TRUE(until([&] { return !arrow(a).flying; }));
    const auto* joint = a.getComponent<engine::FixedJoint>();
    ASSERT_NE(joint, nullptr);
    ASSERT_NE(joint->connectedBody(), nullptr);
    EXPECT_NE(joint->connectedBody()->object().getComponent<game::DollPart>(), nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].second, static_cast<int>(arrow(a).speed * part(hits[0].first.c_str()).partDamageMulti));
    // It goes where the part goes.
    const glm::vec3 offset = a.transform().position() - joint->connectedBody()->position();
    frames(30);
    EXPECT_NEAR(glm::length(a.transform().position() - joint->connectedBody()->position()),
                glm::length(offset), 0.2f);
}

// A charge goes off at the arrow's touch, solid or only a trigger volume, and the arrow goes with it.
TEST_F(Projectiles, AnArrowSetsOffAnExplosiveOrABomb) {
    struct Case {
        const char* name;
        bool bomb, trigger;
    } cases[] = {
        {"explosive", false, false}, {"explosive's trigger volume", false, true}, {"bomb", true, false}};
    for (const Case& c : cases) {
        SceneObject& target = box({50, 10, 0}, {2, 2, 2}, !c.trigger, c.trigger);
        std::function<bool()> blown;
        if (c.bomb) {
            engine::Ref<game::Bomb> b(&target.addComponent<game::Bomb>());
            blown = [b] { return !b || b->blownUp(); }; // gone: blown up and removed
        } else {
            engine::Ref<game::Explosive> e(&target.addComponent<game::Explosive>());
            blown = [e] { return !e || e->blownUp(); };
        }
        SceneObject& a = fire(*arrowT, {44, 10, 0}, {1, 0, 0});
        engine::Ref<SceneObject> shot(&a);
        ASSERT_TRUE(until(blown, 30)) << c.name;
        EXPECT_TRUE(!shot || shot->destroyRequested()) << c.name;
        frames(1);
        EXPECT_FALSE(shot) << c.name;
    }
}

TEST_F(Projectiles, ABladeIntoTheGroundBlowsUpAtOnce) {
    addFloor();
    const int before = gc->stats.blasts;
    engine::Ref<game::ExplodingBlade> bl(&blade(fire(*bladeT, {60, 6, 0}, {0, -1, 0})));
    // Nine units down at 40 a second: a quarter of a second, nowhere near a fuse of one.
    ASSERT_TRUE(until([&] { return !bl; }, 20));
    EXPECT_EQ(gc->stats.blasts, before + 1);
}

// Stuck in a body it pushes it with 200 along the flight, holds on, and blows up one second of
// game time later, not before.
TEST_F(Projectiles, ABladeIntoABodySticksPushesItAndBlowsUpASecondLater) {
    SceneObject& target = box({50, 10, 0}, {2, 2, 2}, true, false, 2.0f);
    auto* body = target.getComponent<engine::RigidBody>();
    engine::Ref<game::ExplodingBlade> bl(&blade(fire(*bladeT, {44, 10, 0}, {1, 0, 0})));
    ASSERT_TRUE(until([&] { return !bl || !bl->canAttach; }));
    ASSERT_TRUE(bl) << "stuck, not blown";
    const double stuckAt = engine::Time::time();
    ASSERT_NE(bl->joint(), nullptr);
    EXPECT_EQ(bl->joint()->connectedBody(), body);
    EXPECT_NEAR(body->velocity().x, 200.0f / 2.0f, 1.0f);
    gameSeconds(0.95);
    ASSERT_TRUE(bl);
    EXPECT_FALSE(bl->blownUp());
    const int before = gc->stats.blasts;
    // Gone at the end of the frame it blew up in.
    ASSERT_TRUE(until([&] { return !bl; }, 10));
    EXPECT_EQ(gc->stats.blasts, before + 1);
    EXPECT_NEAR(engine::Time::time() - stuckAt, 1.0, 1.0 / 60.0 + 1e-6);
}

// In the doll it hurts the part like an arrow; its blast slows time for half a second when the
// player has slow motion on.
TEST_F(Projectiles, ABladeInTheDollSlowsTheBlastOnlyWithSlowMotionOn) {
    launch();
    frames(2);
    for (bool slow : {true, false}) {
        engine::Settings::store().setInt("Slow", slow ? 1 : 0);
        hits.clear();
        engine::Ref<game::ExplodingBlade> bl(&blade(fire(*bladeT, {0, 40, 0}, {1, 0, 0})));
        bl->stickInto(colliderOf("Chest"));
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].second, static_cast<int>(bl->speed * 1.25f));
        EXPECT_NEAR(part("Hip").rigidbody->velocity().x, 0.0f, 1e-4f) << "the doll stopped";
        ASSERT_TRUE(until([&] { return !bl; }, 90));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), slow ? 0.5f : 1.0f) << "slow " << slow;
        gameSeconds(1.0);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    }
}

// Three volleys of two, `delayShoot` apart, along the shower's up axis and spread across its width.
TEST_F(Projectiles, AnArrowShowerOfThreeFiresSixArrowsInThreeVolleys) {
    launch();
    SceneObject& o = scene().createObject("Shower");
    o.transform().setPosition({0, 60, 0});
    o.transform().setEulerAngles({0, 0, 180});
    auto& shower = o.addComponent<game::ArrowShower>();
    shower.arrowPrefab = arrowT;
    shower.arrowCount = 3;
    shower.delayShoot = 0.5f;
    shower.shootRange = 4.0f;
    shower.onTriggerEnter(colliderOf("Chest"));
    const int expected[] = {2, 4, 6, 6};
    for (int n : expected) {
        EXPECT_EQ(shower.fired().launched(), n);
        gameSeconds(0.5);
    }
    for (const auto& r : shower.fired().all()) {
        ASSERT_TRUE(r);
        const game::Arrow& a = *r->getComponent<game::Arrow>();
        EXPECT_NEAR(glm::length(a.shootVector - glm::vec3(0, -1, 0)), 0.0f, 1e-4f) << "down, the shower's up";
        EXPECT_LE(std::abs(r->transform().position().x), 4.0f + 1e-4f);
        EXPECT_EQ(r->parentObject(), nullptr) << "left the shower as it went";
    }
}

// Each launcher on the level: fired once, it ignores the next doll part; the level reset takes
// away what it fired and arms it again.
TEST_F(Projectiles, ASpentLauncherWaitsForTheLevelReset) {
    launch();
    struct Case {
        const char* name;
        std::function<std::pair<engine::Component*, const game::FiredProjectiles*>(SceneObject&)> make;
        int shots;
    } cases[] = {
        {"shower",
         [this](SceneObject& o) {
             auto& s = o.addComponent<game::ArrowShower>();
             s.arrowPrefab = arrowT;
             s.arrowCount = 2;
             s.delayShoot = 0.2f;
             return std::pair<engine::Component*, const game::FiredProjectiles*>(&s, &s.fired());
         },
         4},
        {"arrow turret",
         [this](SceneObject& o) {
             auto& t = o.addComponent<game::ArrowTurret>();
             t.arrowPrefab = arrowT;
             t.delayShoot = 0.1f;
             return std::pair<engine::Component*, const game::FiredProjectiles*>(&t, &t.fired());
         },
         10},
        {"blade turret",
         [this](SceneObject& o) {
             auto& t = o.addComponent<game::BladeTurret>();
             t.arrowPrefab = bladeT;
             t.arrowCount = 2;
             t.delayShoot = 0.2f;
             return std::pair<engine::Component*, const game::FiredProjectiles*>(&t, &t.fired());
         },
         2},
    };
    for (const Case& c : cases) {
        // Far above the doll, shooting up: nothing it fires comes back down.
        SceneObject& o = scene().createObject(c.name);
        o.transform().setParent(&gc->currentLevel->transform(), false);
        o.transform().setPosition({0, 80, 0});
        auto [launcher, fired] = c.make(o);
        launcher->onTriggerEnter(colliderOf("LeftHand"));
        gameSeconds(2.5);
        EXPECT_EQ(fired->launched(), c.shots) << c.name;
        launcher->onTriggerEnter(colliderOf("RightFoot"));
        gameSeconds(2.5);
        EXPECT_EQ(fired->launched(), c.shots) << c.name << ": spent";

        std::vector<engine::Ref<SceneObject>> shots(fired->all().begin(), fired->all().end());
        gc->currentLevel->ResetLevel();
        frames(1);
        for (const auto& s : shots) EXPECT_FALSE(s) << c.name << ": the reset removes what it fired";
        launcher->onTriggerEnter(colliderOf("RightFoot"));
        gameSeconds(2.5);
        EXPECT_EQ(fired->launched(), c.shots) << c.name << ": armed again";
        o.destroy();
        frames(1);
    }
}

// Put on a slot after the round's reset, a turret has its ten shots all the same; the next reset
// builds the slot's turret afresh and the arrows of the old one go with it.
TEST_F(Projectiles, ATurretPlacedAfterTheResetFiresTenAndGoesWithTheNextReset) {
    auto tmpl = engine::Resources::loadTemplate("props/arrow_turret");
    ASSERT_TRUE(tmpl);
    data->propPoolPrefab.push_back({4, 0, "Arrow Turret", tmpl});
    SceneObject& slotObject = scene().createObject("Slot");
    slotObject.transform().setParent(&gc->currentLevel->transform(), false);
    slotObject.transform().setPosition({0, 80, 0});
    auto& slot = slotObject.addComponent<game::PropPlacer>();
    gc->currentLevel->placers.emplace_back(&slot);
    game::placeCatalogueProp(4, slot);
    auto* turret = dynamic_cast<game::ArrowTurret*>(slot.currentProp.get());
    ASSERT_NE(turret, nullptr);
    launch();
    turret->onTriggerEnter(colliderOf("Head"));
    gameSeconds(3.0);
    EXPECT_EQ(turret->fired().launched(), 10);

    std::vector<engine::Ref<SceneObject>> shots(turret->fired().all().begin(), turret->fired().all().end());
    engine::Ref<game::ArrowTurret> old(turret);
    gc->currentLevel->ResetLevel();
    frames(2);
    EXPECT_FALSE(old);
    for (const auto& s : shots) EXPECT_FALSE(s);
    ASSERT_NE(dynamic_cast<game::ArrowTurret*>(slot.currentProp.get()), nullptr);
}

// The doll standing posed in a turret's range does not set it off; launched from there, it does.
TEST_F(Projectiles, ATurretWaitsForTheLaunchOfADollPosedInItsRange) {
    auto tmpl = engine::Resources::loadTemplate("props/arrow_turret");
    ASSERT_TRUE(tmpl);
    SceneObject& o = engine::instantiate(
        *tmpl, scene(), part("Hip").transform().position() + glm::vec3(6, -3, 0), glm::quat(1, 0, 0, 0));
    auto& turret = *o.getComponent<game::ArrowTurret>();
    frames(30);
    EXPECT_EQ(turret.fired().launched(), 0);
    EXPECT_TRUE(turret.canAttack);
    launch();
    frames(3);
    EXPECT_FALSE(turret.canAttack);
    EXPECT_GE(turret.fired().launched(), 1);
}

// On a slot of the second level, each turret changes the round against the slot left empty.
TEST(ProjectilePropsTest, EachTurretOnASlotOfLevelOneChangesTheRound) {
    auto round = [](int prop) {
        game::GameOptions o;
        o.app.headless = true;
        o.app.seed = 1;
        o.level = 1;
        o.vehicle = 4;
        o.power = 1.0f;
        if (prop >= 0) o.props = {{0, prop}};
        return roundtest::playHeadless(o);
    };
    const nlohmann::json empty = round(-1);
    ASSERT_TRUE(empty.contains("score"));
    for (int prop : {4, 5}) {
        const nlohmann::json r = round(prop);
        ASSERT_TRUE(r.contains("score")) << prop;
        EXPECT_EQ(r["props"]["0"], prop);
        EXPECT_NE(r["score"]["total"], empty["score"]["total"]) << prop << ": " << r.dump();
        if (prop == 5) {
            EXPECT_GT(r["blasts"].get<int>(), empty["blasts"].get<int>()) << "the blades blew up";
        }
    }
}

} // namespace
