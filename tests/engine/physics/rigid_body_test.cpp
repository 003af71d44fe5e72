#include "physics_fixture.h"

#include <cmath>

using namespace engine;
using namespace physics_test;

TEST_F(PhysicsTest, FreeFallFollowsGravity) {
    auto& o = box("Box", {0.0f, 100.0f, 0.0f});
    step(60);
    // One second of semi-implicit Euler at 60 Hz: v = g t, y = y0 + g t^2 / 2 (+ one step's worth).
    EXPECT_NEAR(body(o).velocity().y, -30.0f, 0.01f);
    EXPECT_NEAR(o.transform().position().y, 100.0f - 15.0f, 0.3f);
    EXPECT_EQ(world().gravity(), glm::vec3(0.0f, -30.0f, 0.0f));

    body(o).setUseGravity(false);
    body(o).setVelocity(glm::vec3(0.0f));
    const float y = o.transform().position().y;
    step(30);
    EXPECT_NEAR(o.transform().position().y, y, 1e-4f);
}

TEST_F(PhysicsTest, GamePlaneHoldsUnderOffPlaneForcesAndTorques) {
    auto& o = box("Box", {0.0f, 5.0f, 0.0f});
    RigidBody& b = body(o);
    b.setUseGravity(false);
    step(1);
    for (int i = 0; i < 60; ++i) {
        b.addForce({3.0f, 0.0f, 50.0f});
        b.addTorque({40.0f, -40.0f, 2.0f});
        b.addForceAtPosition({0.0f, 0.0f, 20.0f}, o.transform().position() + glm::vec3(0.5f, 0.5f, 0.0f),
                             ForceMode::Impulse);
        step(1);
    }
    b.setVelocity({1.0f, 0.0f, 9.0f});
    b.setAngularVelocity({5.0f, 5.0f, 1.0f});
    step(10);
    EXPECT_NEAR(o.transform().position().z, 0.0f, 1e-4f);
    EXPECT_GT(o.transform().position().x, 0.5f); // in-plane force still acts
    const glm::vec3 up = o.transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(up.z, 1.0f, 1e-4f); // only turned about z
    EXPECT_GT(std::abs(b.angularVelocity().z), 0.1f);
    EXPECT_NEAR(b.velocity().z, 0.0f, 1e-5f);
    EXPECT_NEAR(b.angularVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(b.angularVelocity().y, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirDefinitions) {
    const float dt = 1.0f / 60.0f;
    struct Case {
        ForceMode mode;
        float expectedDv; // for an input of 6 on a body of mass 2
    } cases[] = {
        {ForceMode::Force, 6.0f * dt / 2.0f},
        {ForceMode::Acceleration, 6.0f * dt},
        {ForceMode::Impulse, 6.0f / 2.0f},
        {ForceMode::VelocityChange, 6.0f},
    };
    for (const Case& c : cases) {
        Scene s;
        auto& o = s.createObject("Box");
        o.addComponent<BoxCollider>();
        auto& b = o.addComponent<RigidBody>();
        b.setMass(2.0f);
        b.setUseGravity(false);
        b.setAngularDrag(0.0f);
        s.fixedStep(dt);
        b.addForce({6.0f, 0.0f, 0.0f}, c.mode);
        s.fixedStep(dt);
        EXPECT_NEAR(b.velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);

        // Torque: the same rule about the inertia (Force and Impulse divide by it).
        const float inertiaZ = 2.0f * (1.0f + 1.0f) / 12.0f;
        const float expectedW = c.mode == ForceMode::Force          ? 6.0f * dt / inertiaZ
                                : c.mode == ForceMode::Acceleration ? 6.0f * dt
                                : c.mode == ForceMode::Impulse      ? 6.0f / inertiaZ
                                                                    : 6.0f;
        b.setMaxAngularVelocity(1000.0f);
        b.addTorque({0.0f, 0.0f, 6.0f}, c.mode);
        s.fixedStep(dt);
        EXPECT_NEAR(b.angularVelocity().z, expectedW, expectedW * 0.02f) << static_cast<int>(c.mode);
    }
}

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyAndPushesAway) {
    auto& nearBox = box("Near", {2.0f, 0.0f, 0.0f});
    auto& farBox = box("Far", {-6.0f, 0.0f, 0.0f});
    auto& outside = box("Outside", {0.0f, 12.0f, 0.0f});
    for (auto* o : {&nearBox, &farBox, &outside}) body(*o).setUseGravity(false);
    step(1);
    for (auto* o : {&nearBox, &farBox, &outside})
        body(*o).addExplosionForce(100.0f, glm::vec3(0.0f), 10.0f, 0.0f, ForceMode::VelocityChange);
    step(1);
    EXPECT_NEAR(body(nearBox).velocity().x, 80.0f, 0.5f);
    EXPECT_NEAR(body(farBox).velocity().x, -40.0f, 0.5f);
    EXPECT_EQ(body(outside).velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, KinematicMovePositionPushesDynamicBody) {
    ground();
    auto& pusher = box("Pusher", {-3.0f, 1.0f, 0.0f}, 1.0f, {1.0f, 2.0f, 1.0f});
    body(pusher).setKinematic(true);
    auto& crate = box("Crate", {0.0f, 0.5f, 0.0f});
    step(10);
    for (int i = 0; i < 60; ++i) {
        body(pusher).movePosition(pusher.transform().position() + glm::vec3(0.1f, 0.0f, 0.0f));
        step(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 3.0f, 1e-3f);
    EXPECT_GT(crate.transform().position().x, 3.0f);           // pushed ahead of the pusher
    EXPECT_NEAR(pusher.transform().position().y, 1.0f, 1e-4f); // kinematic: no gravity, no push-back
}

TEST_F(PhysicsTest, KinematicToDynamicKeepsPlaceAtRestAndTransformMovesTeleport) {
    auto& o = box("Part", {0.0f, 10.0f, 0.0f});
    body(o).setKinematic(true);
    step(5);
    // Game code places the object: the body follows before the next step.
    o.transform().setPosition({4.0f, 20.0f, 0.0f});
    step(1);
    EXPECT_NEAR(body(o).position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(o.transform().position().y, 20.0f, 1e-5f);
    body(o).setKinematic(false);
    EXPECT_EQ(body(o).velocity(), glm::vec3(0.0f));
    step(1);
    EXPECT_NEAR(o.transform().position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(body(o).velocity().y, -0.5f, 0.01f); // one step of gravity from rest
    EXPECT_LT(o.transform().position().y, 20.0f);

    // A dynamic body placed by a reset keeps its velocity but not its place.
    o.transform().setPosition({-4.0f, 30.0f, 0.0f});
    step(1);
    EXPECT_NEAR(o.transform().position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().y, 30.0f, 0.1f);
}

TEST_F(PhysicsTest, ChildBodiesFollowTheirOwnSimulation) {
    // A body under a moving body is written after its parent, so it is not dragged along.
    auto& parent = box("Parent", {0.0f, 10.0f, 0.0f});
    auto& child = box("Child", {5.0f, 14.0f, 0.0f});
    child.transform().setParent(&parent.transform());
    body(parent).setUseGravity(false);
    body(parent).setVelocity({6.0f, 0.0f, 0.0f});
    body(child).setUseGravity(false);
    step(60);
    EXPECT_NEAR(parent.transform().position().x, 6.0f, 0.05f);
    EXPECT_NEAR(child.transform().position().x, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, DragMaxAngularVelocityAndSleep) {
    auto& o = box("Box", {0.0f, 10.0f, 0.0f});
    RigidBody& b = body(o);
    b.setUseGravity(false);
    b.setDrag(1.0f);
    b.setVelocity({10.0f, 0.0f, 0.0f});
    b.setAngularVelocity({0.0f, 0.0f, 50.0f});
    EXPECT_NEAR(b.angularVelocity().z, 7.0f, 1e-4f); // the default cap
    step(60);
    EXPECT_NEAR(b.velocity().x, 10.0f * std::pow(1.0f / (1.0f + 1.0f / 60.0f), 60.0f), 0.05f);

    ground();
    auto& rest = box("Rest", {10.0f, 0.5f, 0.0f});
    step(240);
    EXPECT_TRUE(body(rest).isSleeping());
    body(rest).addForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_FALSE(body(rest).isSleeping());
}

// The cap is read by whatever looks at the body before the next step, so it must hold at once after
// an impulse, not only after the step.
TEST_F(PhysicsTest, TheSpinCapHoldsRightAfterImpulsesAndVelocityChanges) {
    struct Case {
        const char* what;
        void (*push)(RigidBody&);
    } cases[] = {
        {"impulse off the centre",
         [](RigidBody& b) {
             b.addForceAtPosition({0.0f, 400.0f, 0.0f}, b.worldCenterOfMass() + glm::vec3(0.5f, 0.0f, 0.0f),
                                  ForceMode::Impulse);
         }},
        {"torque impulse",
         [](RigidBody& b) {
             b.addTorque({0.0f, 0.0f, -300.0f}, ForceMode::Impulse);
         }},
        {"velocity change",
         [](RigidBody& b) {
             b.addTorque({0.0f, 0.0f, 90.0f}, ForceMode::VelocityChange);
         }},
    };
    for (const Case& c : cases) {
        auto& o = box(c.what, {0.0f, 10.0f, 0.0f});
        RigidBody& b = body(o);
        b.setUseGravity(false);
        b.freezeToPlane();
        step(1);
        c.push(b);
        EXPECT_NEAR(std::abs(b.angularVelocity().z), 7.0f, 1e-3f) << c.what << ": right after the push";
        step(1);
        EXPECT_LE(std::abs(b.angularVelocity().z), 7.0f + 1e-3f) << c.what << ": after the step";
    }
    // Lowering the cap slows a body already spinning faster.
    auto& fast = box("Fast", {20.0f, 10.0f, 0.0f});
    body(fast).setUseGravity(false);
    step(1);
    body(fast).setAngularVelocity({0.0f, 0.0f, 6.0f});
    body(fast).setMaxAngularVelocity(2.0f);
    EXPECT_NEAR(body(fast).angularVelocity().z, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, CompoundBodyUsesChildCollidersAndCentreOfMass) {
    // A dumbbell: two child spheres, the body on the parent with no collider of its own.
    std::vector<std::string> log;
    auto& o = scene.createObject("Dumbbell");
    o.transform().setPosition({0.0f, 3.0f, 0.0f});
    for (float x : {-2.0f, 2.0f}) {
        auto& end = o.createChild(x < 0 ? "Left" : "Right");
        end.transform().setLocalPosition({x, 0.0f, 0.0f});
        end.addComponent<SphereCollider>().setRadius(0.5f);
        end.addComponent<Recorder>(&log);
    }
    auto& heavy = o.createChild("Heavy");
    heavy.addComponent<SphereCollider>().setRadius(0.01f);
    auto& b = o.addComponent<RigidBody>();
    b.freezeToPlane();
    ground();
    step(120);
    // Rests on both ends, level, the ends on the ground.
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(o.transform().rotation().z, 0.0f, 0.01f);
    EXPECT_NEAR(b.worldCenterOfMass().x, 0.0f, 1e-3f);
    // Each child collider has its own contact with the ground, and at rest it holds (Bullet drops
    // and remakes resting compound-child manifolds every few steps).
    step(120);
    EXPECT_EQ(countOf(log, "Left:enter:Ground"), 1);
    EXPECT_EQ(countOf(log, "Right:enter:Ground"), 1);
    EXPECT_EQ(countOf(log, "Right:exit:Ground"), 0);
    for (auto* c : o.getComponentsInChildren<SphereCollider>()) EXPECT_EQ(c->attachedRigidbody(), &b);
    const Bounds bounds = o.transform().find("Right")->object().getComponent<SphereCollider>()->bounds();
    EXPECT_NEAR(bounds.center.x, 2.0f, 0.01f);
    EXPECT_NEAR(bounds.extents.y, 0.5f, 0.01f);
}

TEST_F(PhysicsTest, CollidersChangeAndLeaveAtRunTime) {
    ground();
    auto& o = box("Box", {0.0f, 0.5f, 0.0f});
    body(o).setAngularDrag(0.0f);
    step(30);
    // A bigger box stands taller; the body is rebuilt around it and keeps moving as it did.
    body(o).setVelocity({2.0f, 0.0f, 0.0f});
    o.getComponent<BoxCollider>()->setSize({1.0f, 3.0f, 1.0f});
    step(1);
    EXPECT_GT(body(o).velocity().x, 1.5f);
    step(60);
    EXPECT_NEAR(o.transform().position().y, 1.5f, 0.05f);
    // A second collider on a child joins the same body; disabling the first leaves the child's.
    auto& foot = o.createChild("Foot");
    foot.transform().setLocalPosition({0.0f, -2.0f, 0.0f});
    foot.addComponent<SphereCollider>().setRadius(0.5f);
    step(60);
    EXPECT_EQ(foot.getComponent<SphereCollider>()->attachedRigidbody(), &body(o));
    EXPECT_GT(o.transform().position().y, 2.0f); // pushed up onto the foot
    o.getComponent<BoxCollider>()->setEnabled(false);
    foot.setActive(false);
    step(30);
    EXPECT_LT(o.transform().position().y, 0.0f); // nothing left to stand on
}
