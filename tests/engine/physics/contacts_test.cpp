/*
 * Drops, throws and slides objects through a physics scene and checks which contact and trigger
 * callbacks arrive, how often and in what order. Recorder components append each callback to a log
 * that belongs to the test; the test advances the scene in fixed steps and then counts or orders
 * the entries. Later tests change the world while contacts are live, both between steps and from
 * inside a callback. The starting positions and speeds are chosen so that the expected events fall
 * within the number of steps taken.
 */
#include "physics_fixture.h"

#include <cmath>

using namespace engine;
using namespace physics_test;

TEST_F(PhysicsTest, ContactBeginsStaysAndEndsInOrder) {
    std::vector<std::string> log;
    auto& g = ground();
    g.addComponent<Recorder>(&log);
    auto& o = box("Box", {0.0f, 2.0f, 0.0f});
    auto& rec = o.addComponent<Recorder>(&log);
    step(60);
    ASSERT_EQ(countOf(log, "Box:enter:Ground"), 1);
    EXPECT_EQ(countOf(log, "Ground:enter:Box"), 1);
    // With gravity at 30 the box needs about 0.32 s, or 19 steps, to fall its gap of 1.5. That
    // leaves about 40 of the 60 steps for resting, well above the bound.
    EXPECT_GT(countOf(log, "Box:stay:Ground"), 20); // resting contact does not flicker
    EXPECT_LT(indexOf(log, "Box:enter:Ground"), indexOf(log, "Box:stay:Ground"));
    EXPECT_EQ(countOf(log, "Box:exit:Ground"), 0);
    // The normal points from the ground towards the box, the point lies on the surface.
    ASSERT_GE(rec.lastEnter.contactCount, 1);
    EXPECT_NEAR(rec.lastEnter.contact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(rec.lastEnter.contact(0).point.y, 0.0f, 0.05f);
    // The ground has a collider but no body, so the collision carries a null rigidbody. Two
    // dynamic boxes further down show the other case.
    EXPECT_EQ(rec.lastEnter.rigidbody, nullptr);
    EXPECT_EQ(rec.lastEnter.thisCollider, o.getComponent<Collider>());

    // After 30 steps the box is near y 6.75 and still in the air, so it cannot land again and blur
    // the single exit.
    body(o).setVelocity({0.0f, 20.0f, 0.0f});
    step(30);
    EXPECT_EQ(countOf(log, "Box:exit:Ground"), 1);
    EXPECT_EQ(countOf(log, "Ground:exit:Box"), 1);
    EXPECT_LT(indexOf(log, "Box:stay:Ground"), indexOf(log, "Box:exit:Ground"));
}

TEST_F(PhysicsTest, ImpactReportsRelativeVelocityBeforeTheSolver) {
    ground();
    std::vector<std::string> log;
    // The bottom of the box is 0.02 above the ground and it covers about 0.17 per step, so it hits
    // at once. Gravity is off to keep the impact speed at 10.
    auto& o = box("Box", {0.0f, 0.52f, 0.0f});
    auto& rec = o.addComponent<Recorder>(&log);
    body(o).setUseGravity(false);
    body(o).setVelocity({0.0f, -10.0f, 0.0f});
    step(3);
    ASSERT_EQ(countOf(log, "Box:enter:Ground"), 1);
    // The ground moves up relative to the box at about 10.
    EXPECT_NEAR(glm::length(rec.lastEnter.relativeVelocity), 10.0f, 0.6f);
    // The sign is the other side's velocity minus one's own: 0 - (-10) = +10 for the box.
    EXPECT_GT(rec.lastEnter.relativeVelocity.y, 9.0f);
    EXPECT_LT(std::abs(body(o).velocity().y), 2.0f); // resolved by now

    // Between two bodies the sides see opposite velocities.
    auto& a = box("A", {20.0f, 5.0f, 0.0f});
    // The facing sides are at 20.5 and 22.5. At 30 / 60 = 0.5 per step the gap of 2 closes in
    // about four steps, within the ten taken.
    auto& b = box("B", {23.0f, 5.0f, 0.0f});
    auto& ra = a.addComponent<Recorder>(&log);
    auto& rb = b.addComponent<Recorder>(&log);
    for (auto* x : {&a, &b}) body(*x).setUseGravity(false);
    body(a).setVelocity({30.0f, 0.0f, 0.0f});
    step(10);
    ASSERT_EQ(countOf(log, "A:enter:B"), 1);
    // A sees 0 - 30 = -30 and B sees 30 - 0 = 30.
    EXPECT_NEAR(ra.lastEnter.relativeVelocity.x, -30.0f, 1.0f);
    EXPECT_NEAR(rb.lastEnter.relativeVelocity.x, 30.0f, 1.0f);
    EXPECT_EQ(ra.lastEnter.rigidbody, &body(b));
}

TEST_F(PhysicsTest, ReachesTheObjectOfTheAttachedBodyToo) {
    ground();
    std::vector<std::string> log;
    auto& o = scene.createObject("Car");
    o.transform().setPosition({0.0f, 2.0f, 0.0f});
    o.addComponent<Recorder>(&log);
    // The body sits on the parent and the only collider of the car on the child. A contact of that
    // collider must be told to both objects, each under its own name.
    o.addComponent<RigidBody>().freezeToPlane();
    auto& wheel = o.createChild("Tyre");
    wheel.transform().setLocalPosition({0.0f, -0.5f, 0.0f});
    wheel.addComponent<SphereCollider>();
    wheel.addComponent<Recorder>(&log);
    step(60);
    EXPECT_EQ(countOf(log, "Tyre:enter:Ground"), 1);
    EXPECT_EQ(countOf(log, "Car:enter:Ground"), 1);
}

TEST_F(PhysicsTest, TriggerEntersOncePerColliderAndExits) {
    std::vector<std::string> log;
    auto& zone = scene.createObject("Zone");
    zone.transform().setPosition({0.0f, 5.0f, 0.0f});
    auto& trig = zone.addComponent<BoxCollider>();
    // The zone covers x from -2 to 2 and y from 3 to 7. At speed 10 for two seconds both boxes go
    // from x -6 to about 14, so each one enters and leaves.
    trig.setSize({4.0f, 4.0f, 4.0f});
    trig.setTrigger(true);
    zone.addComponent<Recorder>(&log);
    // Two colliders moving through it, each reported once; nothing pushes back.
    auto& a = box("A", {-6.0f, 5.0f, 0.0f});
    // B spans y 3.75 to 4.25 and A spans 4.5 to 5.5, so the two travel side by side without
    // touching.
    auto& b = box("B", {-6.0f, 4.0f, 0.0f}, 1.0f, glm::vec3(0.5f));
    for (auto* o : {&a, &b}) {
        // Without gravity the boxes keep their height, and any change in velocity would have to
        // come from the trigger pushing back.
        body(*o).setUseGravity(false);
        body(*o).setVelocity({10.0f, 0.0f, 0.0f});
        o->addComponent<Recorder>(&log);
    }
    step(120);
    EXPECT_EQ(countOf(log, "Zone:trigger-enter:A"), 1);
    EXPECT_EQ(countOf(log, "Zone:trigger-enter:B"), 1);
    EXPECT_EQ(countOf(log, "A:trigger-enter:Zone"), 1);
    EXPECT_EQ(countOf(log, "Zone:trigger-exit:A"), 1);
    EXPECT_EQ(countOf(log, "Zone:enter:A"), 0);
    EXPECT_NEAR(body(a).velocity().x, 10.0f, 1e-3f);
    // A static trigger never meets static ground.
    ground();
    step(2);
    EXPECT_EQ(countOf(log, "Zone:trigger-enter:Ground"), 0);
}

TEST_F(PhysicsTest, IgnoredPairsPassThroughAndLayersFilter) {
    auto& g = ground();
    auto& ghost = box("Ghost", {0.0f, 2.0f, 0.0f});
    auto& solid = box("Solid", {3.0f, 2.0f, 0.0f});
    world().ignoreCollision(*ghost.getComponent<Collider>(), *g.getComponent<Collider>());
    // Asked with the colliders swapped, because an ignored pair has no order. The layer check
    // below swaps its arguments for the same reason.
    EXPECT_TRUE(world().isIgnoringCollision(*g.getComponent<Collider>(), *ghost.getComponent<Collider>()));
    auto& layered = box("Layered", {6.0f, 2.0f, 0.0f});
    layered.setLayer(5);
    world().setLayerCollision(5, 0, false);
    EXPECT_FALSE(world().layersCollide(0, 5));
    step(60);
    // A free fall of one second from y 2 ends near -13, so -5 is reached only if the ground did
    // not stop the box.
    EXPECT_LT(ghost.transform().position().y, -5.0f);
    EXPECT_LT(layered.transform().position().y, -5.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);

    // Ignoring a pair that is touching ends the contact: the box falls through.
    std::vector<std::string> log;
    solid.addComponent<Recorder>(&log);
    // The box is resting on the ground at this point. The ignore must end the live contact and
    // still deliver its one exit.
    world().ignoreCollision(*solid.getComponent<Collider>(), *g.getComponent<Collider>());
    step(30);
    EXPECT_EQ(countOf(log, "Solid:exit:Ground"), 1);
    EXPECT_LT(solid.transform().position().y, 0.0f);
}

namespace {
// Destroys another object, adds a body and changes an ignore pair from inside a callback.
class Vandal : public Component {
public:
    // Not owned, and not cleared after use. The ignore pair made in the first call keeps the
    // ground from causing a second one, which would reach for an object the scene has already
    // dropped.
    SceneObject* victim = nullptr;
    int enters = 0;
    void onCollisionEnter(const Collision& c) override {
        ++enters;
        if (victim) victim->destroy();
        auto& spawned = scene().createObject("Spawned");
        // Far from both falling boxes but still above the ground slab, so the new body has
        // something to land on.
        spawned.transform().setPosition({50.0f, 5.0f, 0.0f});
        spawned.addComponent<SphereCollider>();
        spawned.addComponent<RigidBody>().freezeToPlane();
        // This ignores the very pair whose contact is being reported, so the world must cope with
        // the change while it is still delivering callbacks.
        scene().system<PhysicsWorld>().ignoreCollision(*c.thisCollider, *c.collider);
    }
};
} // namespace

TEST_F(PhysicsTest, DestroyedObjectsGetNoCallbacksAndCallbacksMayChangeTheWorld) {
    ground();
    std::vector<std::string> log;
    // Both land on the same step; the first to hear of it destroys the other.
    auto& first = box("First", {0.0f, 0.6f, 0.0f});
    // Same height, size and mass as First, and 3 away so that the two never touch each other.
    auto& second = box("Second", {3.0f, 0.6f, 0.0f});
    auto& vandal = first.addComponent<Vandal>();
    // The test relies on First being told before Second. In the other order the recorder would
    // already have logged an enter and the log would not be empty.
    vandal.victim = &second;
    second.addComponent<Recorder>(&log);
    step(10);
    EXPECT_EQ(vandal.enters, 1);
    EXPECT_TRUE(log.empty());
    scene.endFrame();
    EXPECT_EQ(scene.find("Second"), nullptr);
    ASSERT_NE(scene.find("Spawned"), nullptr);
    step(30);
    // A body added from inside a callback has to be taken into the simulation by the following
    // steps.
    EXPECT_TRUE(scene.find("Spawned")->getComponent<RigidBody>()->inWorld());
    EXPECT_LT(scene.find("Spawned")->transform().position().y, 4.0f);
    // The ignore pair made inside the callback lets the box fall through the ground.
    EXPECT_LT(first.transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, StepsAreDeterministic) {
    // Each run builds its own scene, so nothing can carry over from the first to the second.
    auto run = [] {
        Scene s;
        auto& g = s.createObject("Ground");
        g.transform().setPosition({0.0f, -1.0f, 0.0f});
        g.addComponent<BoxCollider>().setSize({100.0f, 2.0f, 4.0f});
        std::vector<RigidBody*> bodies;
        // Box 5, for example, starts at x 0.9, y 6.5 with a tilt of 0.5 rad. The boxes come down
        // on one another, and any difference in the order of solving would spread through the
        // pile.
        for (int i = 0; i < 12; ++i) {
            auto& o = s.createObject("B" + std::to_string(i));
            o.transform().setPosition(
                {static_cast<float>(i % 4) * 0.9f, 1.0f + static_cast<float>(i) * 1.1f, 0.0f});
            o.transform().setRotation(glm::angleAxis(0.1f * static_cast<float>(i), glm::vec3(0, 0, 1)));
            o.addComponent<BoxCollider>();
            auto& b = o.addComponent<RigidBody>();
            b.freezeToPlane();
            bodies.push_back(&b);
        }
        for (int i = 0; i < 200; ++i) s.fixedStep(1.0f / 60.0f);
        std::vector<float> out;
        for (auto* b : bodies) {
            out.push_back(b->position().x);
            out.push_back(b->position().y);
        }
        return out;
    };
    // Compared bit for bit with no tolerance, since determinism means identical floats rather than
    // close ones.
    EXPECT_EQ(run(), run());
}

TEST_F(PhysicsTest, TriggerOnAMovingBodyFollowsIt) {
    std::vector<std::string> log;
    auto& post = scene.createObject("Post");
    post.transform().setPosition({10.0f, 5.0f, 0.0f});
    post.addComponent<BoxCollider>();
    auto& o = box("Runner", {0.0f, 8.0f, 0.0f});
    body(o).setUseGravity(false);
    body(o).setVelocity({10.0f, 0.0f, 0.0f});
    // The sensor has no body of its own, so it moves with the runner's. It travels at y 5, the
    // height of the post, while the runner's underside stays at 7.5.
    auto& sensor = o.createChild("Sensor");
    sensor.transform().setLocalPosition({0.0f, -3.0f, 0.0f}); // sweeps through the post
    auto& s = sensor.addComponent<SphereCollider>();
    s.setRadius(0.8f);
    s.setTrigger(true);
    sensor.addComponent<Recorder>(&log);
    o.addComponent<Recorder>(&log);
    step(120);
    EXPECT_EQ(countOf(log, "Sensor:trigger-enter:Post"), 1);
    EXPECT_EQ(countOf(log, "Runner:trigger-enter:Post"), 1); // the body's object hears it too
    EXPECT_EQ(countOf(log, "Sensor:trigger-exit:Post"), 1);
    EXPECT_EQ(countOf(log, "Runner:enter:Post"), 0); // the runner itself passes above
    EXPECT_NEAR(body(o).velocity().x, 10.0f, 1e-3f);
}
