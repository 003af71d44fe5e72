#include "physics_fixture.h"

#include <cmath>

using namespace engine;
using namespace physics_test;

namespace {
// A bar hung from the world by a hinge at its top end, no gravity unless asked.
struct Pendulum {
    SceneObject* bar;
    HingeJoint* hinge;
    RigidBody* body;
};

Pendulum pendulum(Scene& scene, bool gravity = false, float mass = 1.0f) {
    auto& bar = scene.createObject("Bar");
    bar.transform().setPosition({0.0f, 10.0f, 0.0f});
    auto& shape = bar.addComponent<BoxCollider>();
    shape.setSize({0.4f, 2.0f, 0.4f});
    shape.setCenter({0.0f, -1.0f, 0.0f});
    auto& b = bar.addComponent<RigidBody>();
    b.setMass(mass);
    b.freezeToPlane();
    b.setUseGravity(gravity);
    b.setAngularDrag(0.0f);
    b.setMaxAngularVelocity(100.0f);
    auto& h = bar.addComponent<HingeJoint>();
    return {&bar, &h, &b};
}

float rotationZDegrees(const SceneObject& o) {
    const glm::vec3 x = o.transform().rotation() * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
}
} // namespace

TEST_F(PhysicsTest, HingeSpringSettlesAtTargetCounterClockwiseAtBothStepSizes) {
    for (float dt : {1.0f / 60.0f, 1.0f / 120.0f}) {
        Scene s;
        Pendulum p = pendulum(s);
        p.hinge->setSpring({50.0f, 5.0f, 30.0f});
        p.hinge->setUseSpring(true);
        for (int i = 0; i < static_cast<int>(6.0f / dt); ++i) s.fixedStep(dt);
        EXPECT_NEAR(p.hinge->angle(), 30.0f, 0.5f) << dt;
        // Counter-clockwise on screen: the bar's x axis turned towards +y.
        EXPECT_NEAR(rotationZDegrees(*p.bar), 30.0f, 0.5f) << dt;
        EXPECT_NEAR(p.hinge->velocity(), 0.0f, 0.5f);
    }
}

TEST_F(PhysicsTest, HingeSpringTooStiffForTheStepStaysStable) {
    // Far beyond what a 60 Hz step can follow on a light bar: held at the stable bound, it still
    // reaches the target instead of blowing up.
    Pendulum p = pendulum(scene, true, 0.2f);
    p.hinge->setSpring({1e7f, 1e5f, -40.0f});
    p.hinge->setUseSpring(true);
    step(120);
    EXPECT_TRUE(std::isfinite(p.bar->transform().position().x));
    EXPECT_NEAR(p.hinge->angle(), -40.0f, 2.0f);
    EXPECT_LT(std::abs(p.hinge->velocity()), 5.0f);
}

TEST_F(PhysicsTest, HingeAngleIsRelativeToTheParentAndZeroAtBuild) {
    // Parent turned by 90 degrees before the joint is built: the child's angle still starts at 0.
    auto& parent = box("Parent", {0.0f, 10.0f, 0.0f});
    parent.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    body(parent).setKinematic(true);
    auto& child = box("Child", {0.0f, 8.0f, 0.0f});
    body(child).setUseGravity(false);
    auto& h = child.addComponent<HingeJoint>();
    h.setConnectedBody(&body(parent));
    h.setAxis({0.0f, 0.0f, -1.0f}); // written the other way round: the sign convention still holds
    step(1);
    EXPECT_NEAR(h.angle(), 0.0f, 0.1f);
    body(child).setAngularVelocity({0.0f, 0.0f, 1.0f});
    step(30);
    EXPECT_GT(h.angle(), 20.0f);
    EXPECT_GT(h.velocity(), 40.0f);
    // Switching the body kinematic and back keeps the reference.
    const float before = h.angle();
    body(child).setKinematic(true);
    body(child).setKinematic(false);
    step(1);
    EXPECT_NEAR(h.angle(), before, 1.0f);
}

TEST_F(PhysicsTest, HingeDamperSlowsTheSwing) {
    auto swingAfter = [](float damper) {
        Scene s;
        Pendulum p = pendulum(s);
        p.hinge->setSpring({50.0f, damper, 0.0f});
        p.hinge->setUseSpring(true);
        p.body->setAngularVelocity({0.0f, 0.0f, 12.0f}); // about 3 rad/s about the hinge
        float peak = 0.0f;
        for (int i = 0; i < 180; ++i) {
            s.fixedStep(1.0f / 60.0f);
            if (i > 120) peak = std::max(peak, std::abs(p.hinge->angle()));
        }
        return peak;
    };
    const float free = swingAfter(0.0f);
    const float damped = swingAfter(2.0f);
    EXPECT_GT(free, 15.0f);
    EXPECT_LT(damped, free * 0.3f);
}

TEST_F(PhysicsTest, HingeLimitsHold) {
    Pendulum p = pendulum(scene, true);
    p.hinge->setLimits({-10.0f, 25.0f});
    p.hinge->setUseLimits(true);
    float lo = 0.0f, hi = 0.0f;
    for (int i = 0; i < 240; ++i) {
        if (i == 10) p.body->setAngularVelocity({0.0f, 0.0f, 20.0f});
        if (i == 120) p.body->setAngularVelocity({0.0f, 0.0f, -20.0f});
        step(1);
        lo = std::min(lo, p.hinge->angle());
        hi = std::max(hi, p.hinge->angle());
    }
    EXPECT_GT(hi, 20.0f);
    EXPECT_LT(hi, 30.0f); // a hard stop, but not a perfectly rigid one at this speed
    EXPECT_LT(lo, -7.0f);
    EXPECT_GT(lo, -15.0f);
}

TEST_F(PhysicsTest, MotorDrivesFreeSpinNeverBrakesZeroForceDoesNothing) {
    struct Case {
        const char* name;
        float startSpeed; // degrees per second
        JointMotor motor;
        float expected;
    } cases[] = {
        {"accelerates", 0.0f, {360.0f, 100.0f, true}, 360.0f},
        {"free spin does not brake", 720.0f, {360.0f, 100.0f, true}, 720.0f},
        {"free spin the other way", -720.0f, {-360.0f, 100.0f, true}, -720.0f},
        {"a plain motor brakes", 720.0f, {360.0f, 100.0f, false}, 360.0f},
        {"zero force", 0.0f, {360.0f, 0.0f, true}, 0.0f},
    };
    for (const Case& c : cases) {
        Scene s;
        auto& wheel = s.createObject("Wheel");
        wheel.transform().setPosition({0.0f, 5.0f, 0.0f});
        wheel.addComponent<SphereCollider>();
        auto& b = wheel.addComponent<RigidBody>();
        b.freezeToPlane();
        b.setUseGravity(false);
        b.setAngularDrag(0.0f);
        b.setMaxAngularVelocity(100.0f);
        auto& h = wheel.addComponent<HingeJoint>();
        h.setMotor(c.motor);
        h.setUseMotor(true);
        b.setAngularVelocity({0.0f, 0.0f, glm::radians(c.startSpeed)});
        for (int i = 0; i < 120; ++i) s.fixedStep(1.0f / 60.0f);
        EXPECT_NEAR(h.velocity(), c.expected, 15.0f) << c.name;
    }
}

namespace {
// A block fixed to the world at its own centre, or a bar fixed at one end, loaded by its weight.
struct Hung {
    SceneObject* block;
    FixedJoint* joint;
    Recorder* recorder;
};

Hung hang(Scene& scene, std::vector<std::string>& log, float mass, float lever) {
    auto& o = scene.createObject("Block");
    o.transform().setPosition({0.0f, 10.0f, 0.0f});
    // With a lever, a bar anchored at its end.
    o.addComponent<BoxCollider>().setSize({lever > 0.0f ? 2.0f * lever : 0.5f, 0.5f, 0.5f});
    auto& b = o.addComponent<RigidBody>();
    b.setMass(mass);
    b.freezeToPlane();
    auto& j = o.addComponent<FixedJoint>();
    j.setAnchor({-lever, 0.0f, 0.0f});
    auto& r = o.addComponent<Recorder>(&log);
    return {&o, &j, &r};
}
} // namespace

TEST_F(PhysicsTest, FixedJointBreaksAboveItsForceAndTorqueAtBothStepSizes) {
    // Weight 2 * 30 = 60; on a lever of 2 it is also a torque of 120 at the anchor. The load comes on
    // suddenly at the first step and overshoots a little, so the thresholds keep a margin.
    struct Case {
        float lever, breakForce, breakTorque;
        bool breaks;
    } cases[] = {
        {0.0f, 70.0f, Joint::kInfinity, false},
        {0.0f, 50.0f, Joint::kInfinity, true},
        {2.0f, Joint::kInfinity, 150.0f, false},
        {2.0f, Joint::kInfinity, 100.0f, true},
        {2.0f, Joint::kInfinity, Joint::kInfinity, false},
    };
    for (float dt : {1.0f / 60.0f, 1.0f / 120.0f})
        for (const Case& c : cases) {
            Scene s;
            std::vector<std::string> log;
            Hung h = hang(s, log, 2.0f, c.lever);
            h.joint->setBreakForce(c.breakForce);
            h.joint->setBreakTorque(c.breakTorque);
            Ref<FixedJoint> ref(h.joint);
            for (int i = 0; i < static_cast<int>(1.0f / dt); ++i) s.fixedStep(dt);
            const std::string label = "dt " + std::to_string(dt) + " lever " + std::to_string(c.lever) +
                                      " force " + std::to_string(c.breakForce) + " torque " +
                                      std::to_string(c.breakTorque);
            EXPECT_EQ(countOf(log, "Block:break:" + std::to_string(static_cast<int>(h.recorder->breakForce))),
                      c.breaks ? 1 : 0)
                << label;
            if (c.breaks) {
                EXPECT_TRUE(std::isfinite(h.recorder->breakForce));
                EXPECT_EQ(h.block->getComponent<FixedJoint>(), nullptr) << label;
                EXPECT_LT(h.block->transform().position().y, 5.0f) << label; // it fell
                if (c.lever == 0.0f) {
                    EXPECT_GT(h.recorder->breakForce, c.breakForce) << label;
                }
                s.endFrame();
                EXPECT_FALSE(ref);
            } else {
                EXPECT_NEAR(glm::length(h.joint->currentForce()), 60.0f, 3.0f) << label;
                EXPECT_NEAR(glm::length(h.joint->currentTorque()), 30.0f * 2.0f * c.lever, 4.0f) << label;
                EXPECT_NEAR(h.block->transform().position().y, 10.0f, 0.15f) << label;
            }
        }
}

namespace {
// Destroys the joint on the first contact it hears of.
class JointKiller : public Component {
public:
    Joint* joint = nullptr;
    void onCollisionEnter(const Collision&) override {
        if (joint) joint->destroy();
        joint = nullptr;
    }
};
} // namespace

TEST(JointTest, JointDestroyedInACallbackNeverReports) {
    // A block held to the world by a weak joint sits on the ground and is hit hard by a falling
    // box: on that step the joint breaks. With the killer armed, the contact callback (delivered
    // before breaks) destroys the joint first, and no break may be reported.
    for (bool kill : {false, true}) {
        Scene scene;
        auto& g = scene.createObject("Ground");
        g.transform().setPosition({0.0f, -1.0f, 0.0f});
        g.addComponent<BoxCollider>().setSize({100.0f, 2.0f, 4.0f});
        auto makeBox = [&](const char* name, glm::vec3 at, float mass) -> SceneObject& {
            auto& o = scene.createObject(name);
            o.transform().setPosition(at);
            o.addComponent<BoxCollider>();
            auto& b = o.addComponent<RigidBody>();
            b.setMass(mass);
            b.freezeToPlane();
            return o;
        };
        std::vector<std::string> log;
        auto& held = makeBox("Held", {0.0f, 0.5f, 0.0f}, 1.0f);
        auto& joint = held.addComponent<FixedJoint>();
        joint.setBreakForce(100.0f);
        held.addComponent<Recorder>(&log);
        auto& killer = held.addComponent<JointKiller>();
        for (int i = 0; i < 5; ++i) scene.fixedStep(1.0f / 60.0f);
        auto& hammer = makeBox("Hammer", {0.0f, 1.6f, 0.0f}, 50.0f);
        hammer.getComponent<RigidBody>()->setVelocity({0.0f, -40.0f, 0.0f});
        if (kill) killer.joint = &joint;
        for (int i = 0; i < 30; ++i) scene.fixedStep(1.0f / 60.0f);
        EXPECT_EQ(held.getComponent<FixedJoint>(), nullptr) << kill;
        int breaks = 0;
        for (const auto& e : log) breaks += e.find(":break:") != std::string::npos ? 1 : 0;
        EXPECT_EQ(breaks, kill ? 0 : 1);
        scene.endFrame();
        scene.fixedStep(1.0f / 60.0f);
        EXPECT_EQ(scene.system<PhysicsWorld>().jointCount(), 0);
    }
}

TEST_F(PhysicsTest, HingeBetweenBodiesHoldsThemTogetherAndJointsCanBeDestroyedAnyTime) {
    auto& upper = box("Upper", {0.0f, 10.0f, 0.0f});
    body(upper).setKinematic(true);
    auto& lower = box("Lower", {0.0f, 8.5f, 0.0f});
    auto& h = lower.addComponent<HingeJoint>();
    h.setConnectedBody(&body(upper));
    h.setAnchor({0.0f, 0.75f, 0.0f});
    step(60);
    EXPECT_NEAR(lower.transform().position().y, 8.5f, 0.05f);
    EXPECT_EQ(world().jointCount(), 1);
    h.destroy();
    scene.endFrame();
    step(30);
    EXPECT_LT(lower.transform().position().y, 5.0f);
    EXPECT_EQ(world().jointCount(), 0);
    // Destroying the connected body leaves a joint that holds nothing, without crashing.
    auto& a = box("A", {10.0f, 10.0f, 0.0f});
    auto& bb = box("B", {10.0f, 8.5f, 0.0f});
    bb.addComponent<FixedJoint>().setConnectedBody(&body(a));
    step(2);
    a.destroy();
    scene.endFrame();
    step(2);
    EXPECT_EQ(world().jointCount(), 0);
}
