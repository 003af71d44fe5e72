/*
 * Tests how a ragdoll body learns that it rests on ground and when a ground raises dust. The first
 * fixture builds small graphs of detectors, sets their fields by hand and asks the recursive
 * search whether ground can be reached. The second builds Collision values itself and passes them
 * straight to the callbacks, so no physics step runs and each speed and contact point is exact. A
 * recording particle manager stands in for the real one, so dust requests can be counted and
 * located.
 */
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "game/ragdoll/ground_detector.h"
#include "game/ragdoll/particle_effects.h"

#include <gtest/gtest.h>

using game::Ground;
using game::GroundDetector;

namespace {

struct GroundSearch : ::testing::Test {
    engine::Scene scene;
    GroundDetector& detector(const char* name, engine::SceneObject* parent = nullptr) {
        return scene.createObject(name, parent).addComponent<GroundDetector>();
    }
    // Each query starts with an empty visited list, so detectors seen by one search cannot cut the
    // next one short.
    bool grounded(GroundDetector& from) {
        std::vector<GroundDetector*> visited;
        return from.CheckForGrounded(visited);
    }
};

TEST_F(GroundSearch, FindsGroundThroughLinksAndContactsAndEndsOnCycles) {
    // A doll-like chain hip -> leg -> foot, linked as spawning does.
    GroundDetector& hip = detector("Hip");
    GroundDetector& leg = detector("Leg", &hip.object());
    GroundDetector& foot = detector("Foot", &leg.object());
    game::linkGroundDetectors(hip.object());
    game::linkGroundDetectors(hip.object()); // a second spawn-time pass adds nothing
    // One entry shows two things: the repeated pass made no duplicate, and the hip links only to
    // the leg, with the foot reached through it.
    ASSERT_EQ(hip.listNext.size(), 1u);
    EXPECT_FALSE(grounded(hip));
    foot.touchGround = true;
    EXPECT_TRUE(grounded(hip)) << "through the links";

    // Lying on a vehicle part that stands on the ground.
    foot.touchGround = false;
    GroundDetector& wheel = detector("Wheel");
    foot.colliding = &wheel;
    // Touching another detector is not enough; the wheel must itself lead to ground.
    EXPECT_FALSE(grounded(hip));
    wheel.touchGround = true;
    EXPECT_TRUE(grounded(hip)) << "through what the foot touches";

    // Two bodies touching only each other.
    GroundDetector& a = detector("A");
    GroundDetector& b = detector("B");
    // The contacts form a loop, a to b to a, with no ground in it, so the search has to stop by
    // itself and answer false.
    a.colliding = &b;
    b.colliding = &a;
    EXPECT_FALSE(grounded(a));
}

// Stands in for the round's particle manager and notes where dust was asked for.
struct DustNotes : game::ParticleEffects {
    std::vector<glm::vec3> dust;
    // The test never hands this object to the ground, so it has to be found through the shared
    // instance.
    void awake() override { instance = this; }
    engine::SceneObject* showParticle(const std::shared_ptr<const engine::Template>&, glm::vec3, glm::vec3,
                                      engine::SceneObject*, float) override {
        return nullptr;
    }
    void showDustParticle(glm::vec3 at) override { dust.push_back(at); }
    void showGearParticle(glm::vec3) override {}
    void showTearParticle(const std::shared_ptr<const engine::Template>&, engine::SceneObject&) override {}
};

// Contacts are handed over as the physics layer delivers them.
struct GroundContacts : ::testing::Test {
    engine::Scene scene;
    // These initialisers call make(), which uses the scene, so the scene must stay declared above
    // them.
    engine::SceneObject& floor = make("Floor", true);
    engine::SceneObject& body = make("Body", false);
    engine::SceneObject& other = make("Other", false);

    engine::SceneObject& make(const char* name, bool isGround) {
        auto& o = scene.createObject(name);
        o.addComponent<engine::BoxCollider>();
        if (isGround)
            o.addComponent<Ground>();
        else
            o.addComponent<engine::RigidBody>();
        return o;
    }
    // Builds the contact as its receiver sees it, with o as the other party. The velocity lies
    // along x alone, so its length equals the given speed.
    engine::Collision with(engine::SceneObject& o, float speed) {
        engine::Collision c;
        c.collider = o.getComponent<engine::Collider>();
        c.rigidbody = o.getComponent<engine::RigidBody>();
        c.relativeVelocity = {speed, 0.0f, 0.0f};
        c.contactCount = 1;
        return c;
    }
};

TEST_F(GroundContacts, AGroundedBodyKeepsItsLastContactAndLeavingGroundClearsIt) {
    auto& gd = body.addComponent<GroundDetector>();
    auto& touched = other.addComponent<GroundDetector>();
    gd.onCollisionEnter(with(other, 1.0f));
    EXPECT_EQ(gd.colliding.get(), &touched);
    EXPECT_FALSE(gd.touchGround);
    gd.onCollisionExit(with(other, 1.0f));
    EXPECT_EQ(gd.colliding.get(), nullptr);

    gd.onCollisionEnter(with(floor, 1.0f));
    EXPECT_TRUE(gd.touchGround);
    // The floor contact is still open here, so this touch must leave colliding null.
    gd.onCollisionEnter(with(other, 1.0f)); // already grounded: not noted
    EXPECT_EQ(gd.colliding.get(), nullptr);
    gd.onCollisionExit(with(floor, 1.0f));
    EXPECT_FALSE(gd.touchGround);
}

TEST_F(GroundContacts, DustNeedsSixtyFiveOnImpactAndEightyTwoWhileGrinding) {
    auto& g = *floor.getComponent<Ground>();
    auto& notes = scene.createObject("Effects").addComponent<DustNotes>();
    struct Case {
        float speed;
        bool stay;
        std::size_t dust;
    };
    // Each pair straddles a threshold and shows that it is inclusive. 81.9 would be enough for an
    // impact, yet raises nothing while grinding.
    for (const Case c :
         {Case{64.9f, false, 0}, Case{65.0f, false, 1}, Case{81.9f, true, 0}, Case{82.0f, true, 1}}) {
        notes.dust.clear();
        if (c.stay)
            g.onCollisionStay(with(body, c.speed));
        else
            g.onCollisionEnter(with(body, c.speed));
        EXPECT_EQ(notes.dust.size(), c.dust) << c.speed << (c.stay ? " grinding" : " impact");
    }
    // Two bodies on one ground in the same step: a puff for each, at its own contact point.
    notes.dust.clear();
    engine::Collision left = with(body, 70.0f), right = with(other, 70.0f);
    // The points differ from each other, so a puff placed anywhere but at its own contact would
    // fail the checks below.
    left.contactPoints[0].point = {-3.0f, 0.5f, 0.0f};
    right.contactPoints[0].point = {4.0f, 0.5f, 0.0f};
    g.onCollisionEnter(left);
    g.onCollisionEnter(right);
    ASSERT_EQ(notes.dust.size(), 2u);
    EXPECT_EQ(notes.dust[0], glm::vec3(-3.0f, 0.5f, 0.0f));
    EXPECT_EQ(notes.dust[1], glm::vec3(4.0f, 0.5f, 0.0f));

    notes.dust.clear();
    // A speed of 100 is above both thresholds, which leaves the null rigidbody as the only reason
    // for no dust.
    engine::Collision staticThing = with(other, 100.0f);
    staticThing.rigidbody = nullptr;
    g.onCollisionEnter(staticThing);
    EXPECT_TRUE(notes.dust.empty()) << "only bodies raise dust";
}

} // namespace
