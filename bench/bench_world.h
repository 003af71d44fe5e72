#pragma once

// The world both physics benchmarks and the round benchmark step: a 14-part hinged doll gripping a
// 9-body vehicle that drives at full power over the ground. Its solver settings are pinned here, not
// taken from the game's world, so it stays a fixed yardstick: what a round adds on top of Bullet is
// compared with stepping this world bare, and a change to the game's own settings cannot move it.

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace benchworld {

using namespace engine;

inline constexpr float kDt = 1.0f / 60.0f;
inline constexpr int kStepsPerBuild = 120;
// Bullet's default, which the game ran with when these benchmarks were written.
inline constexpr int kSolverIterations = 10;
inline constexpr int kDollLayer = 8;
inline constexpr int kVehicleLayer = 9;

// Counts what reaches the game, so notifications are really delivered.
class ContactCounter : public Component {
public:
    int count = 0;
    void onCollisionEnter(const Collision& c) override { count += c.contactCount; }
    void onCollisionStay(const Collision&) override { ++count; }
    void onCollisionExit(const Collision&) override { ++count; }
};

inline RigidBody& addBody(SceneObject& o, float mass, int layer) {
    o.setLayer(layer);
    auto& b = o.addComponent<RigidBody>();
    b.setMass(mass);
    b.freezeToPlane();
    o.addComponent<ContactCounter>();
    return b;
}

inline SceneObject& boxPart(Scene& s, const std::string& name, glm::vec3 at, glm::vec3 size, float mass,
                            int layer) {
    auto& o = s.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().setSize(size);
    addBody(o, mass, layer);
    return o;
}

// A limb hanging down from its top end at `top`.
inline SceneObject& limb(Scene& s, const std::string& name, glm::vec3 top, float length, float radius,
                         float mass) {
    auto& o = s.createObject(name);
    o.transform().setPosition(top);
    auto& c = o.addComponent<CapsuleCollider>();
    c.setRadius(radius);
    c.setHeight(length);
    c.setCenter({0.0f, -length * 0.5f, 0.0f});
    addBody(o, mass, kDollLayer);
    return o;
}

inline void hinge(SceneObject& child, SceneObject& parent, float lo, float hi, float spring) {
    auto& h = child.addComponent<HingeJoint>();
    h.setConnectedBody(parent.getComponent<RigidBody>());
    h.setLimits({lo, hi});
    h.setUseLimits(true);
    h.setSpring({spring, 0.0f, 0.0f});
    h.setUseSpring(true);
    h.setBreakForce(1e6f);
    h.setBreakTorque(1e6f);
}

inline void grip(SceneObject& part, SceneObject& vehiclePart, glm::vec3 anchor) {
    auto& j = part.addComponent<FixedJoint>();
    j.setConnectedBody(vehiclePart.getComponent<RigidBody>());
    j.setAnchor(anchor);
    j.setEnablePreprocessing(false);
    j.setBreakForce(1e6f);
    j.setBreakTorque(1e6f);
}

inline std::unique_ptr<Scene> buildScene() {
    auto scene = std::make_unique<Scene>("bench");
    Scene& s = *scene;
    PhysicsWorld& world = s.system<PhysicsWorld>();
    world.setSolverIterations(kSolverIterations);
    world.setLayerCollision(kDollLayer, kVehicleLayer, false);

    auto& ground = s.createObject("Ground");
    ground.transform().setPosition({200.0f, -1.0f, 0.0f});
    ground.addComponent<BoxCollider>().setSize({1000.0f, 2.0f, 4.0f});

    // The vehicle: chassis, two driven wheels and six parts fixed to the chassis.
    auto& chassis = boxPart(s, "Chassis", {0.0f, 2.0f, 0.0f}, {6.0f, 0.8f, 1.0f}, 20.0f, kVehicleLayer);
    for (float x : {-2.4f, 2.4f}) {
        auto& w = s.createObject(x < 0 ? "RearWheel" : "FrontWheel");
        w.transform().setPosition({x, 1.0f, 0.0f});
        w.addComponent<SphereCollider>().setRadius(1.0f);
        addBody(w, 3.0f, kVehicleLayer).setMaxAngularVelocity(60.0f);
        auto& h = w.addComponent<HingeJoint>();
        h.setConnectedBody(chassis.getComponent<RigidBody>());
        // Clockwise on screen rolls the vehicle to the right.
        h.setMotor({-1080.0f, 4000.0f, true});
        h.setUseMotor(true);
        h.setBreakForce(1e6f);
    }
    struct Part {
        const char* name;
        glm::vec3 at, size;
        float mass;
    } parts[] = {
        {"Seat", {-0.8f, 2.75f, 0.0f}, {1.6f, 0.5f, 1.0f}, 2.0f},
        {"Tank", {0.9f, 2.75f, 0.0f}, {1.2f, 0.5f, 1.0f}, 2.0f},
        {"Handlebar", {2.0f, 3.6f, 0.0f}, {0.3f, 1.6f, 0.3f}, 1.0f},
        {"FrontBumper", {3.4f, 2.0f, 0.0f}, {0.6f, 0.6f, 1.0f}, 1.5f},
        {"RearBumper", {-3.4f, 2.0f, 0.0f}, {0.6f, 0.6f, 1.0f}, 1.5f},
        {"Footrest", {0.0f, 1.4f, 0.0f}, {1.0f, 0.3f, 1.0f}, 1.0f},
    };
    for (const Part& p : parts) {
        auto& o = boxPart(s, p.name, p.at, p.size, p.mass, kVehicleLayer);
        auto& j = o.addComponent<FixedJoint>();
        j.setConnectedBody(chassis.getComponent<RigidBody>());
        j.setBreakForce(1e6f);
        j.setBreakTorque(1e6f);
    }

    // The doll, seated: hip on the seat, hands on the handlebar, feet on the footrest.
    const float k = 400.0f;
    auto& hip = boxPart(s, "Hip", {-0.8f, 3.5f, 0.0f}, {0.9f, 0.6f, 0.6f}, 3.0f, kDollLayer);
    auto& spine = limb(s, "Spine", {-0.8f, 4.9f, 0.0f}, 1.0f, 0.3f, 2.0f);
    auto& chest = limb(s, "Chest", {-0.7f, 6.0f, 0.0f}, 1.0f, 0.4f, 3.0f);
    auto& head = limb(s, "Head", {-0.6f, 7.0f, 0.0f}, 0.9f, 0.45f, 1.5f);
    hinge(spine, hip, -30.0f, 30.0f, k);
    hinge(chest, spine, -30.0f, 30.0f, k);
    hinge(head, chest, -40.0f, 40.0f, k);
    for (const char* side : {"Left", "Right"}) {
        const std::string s1(side);
        const float z = 0.0f;
        auto& arm = limb(s, s1 + "Arm", {-0.5f, 5.8f, z}, 1.3f, 0.2f, 1.0f);
        auto& hand = limb(s, s1 + "Hand", {0.5f, 4.9f, z}, 1.2f, 0.18f, 0.8f);
        arm.transform().setRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1)));
        hand.transform().setRotation(glm::angleAxis(glm::radians(100.0f), glm::vec3(0, 0, 1)));
        hinge(arm, chest, -90.0f, 180.0f, k);
        hinge(hand, arm, 0.0f, 150.0f, k);
        auto& leg = limb(s, s1 + "Leg", {-0.6f, 3.3f, z}, 1.4f, 0.25f, 2.0f);
        auto& knee = limb(s, s1 + "Knee", {0.4f, 2.9f, z}, 1.3f, 0.22f, 1.5f);
        auto& foot = limb(s, s1 + "Foot", {0.2f, 1.65f, z}, 0.6f, 0.15f, 0.5f);
        leg.transform().setRotation(glm::angleAxis(glm::radians(75.0f), glm::vec3(0, 0, 1)));
        knee.transform().setRotation(glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 0, 1)));
        foot.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
        hinge(leg, hip, -30.0f, 130.0f, k);
        hinge(knee, leg, -140.0f, 0.0f, k);
        hinge(foot, knee, -30.0f, 30.0f, k);
        grip(hand, *s.find("Handlebar"), {0.0f, -1.2f, 0.0f});
        grip(foot, *s.find("Footrest"), {0.0f, -0.3f, 0.0f});
    }
    grip(hip, *s.find("Seat"), {0.0f, -0.3f, 0.0f});
    // Builds the Bullet objects and sets the motors, outside any timing.
    world.physicsStep(kDt);
    return scene;
}

// Both benchmarks step the same driving world, rebuilt outside the timing every kStepsPerBuild
// steps so neither measures a world that has come to rest; `step` is what is timed.
template <typename Step> std::unique_ptr<Scene> runSteps(benchmark::State& state, Step step) {
    std::unique_ptr<Scene> scene;
    int steps = 0;
    for (auto _ : state) {
        if (steps % kStepsPerBuild == 0) {
            state.PauseTiming();
            scene.reset();
            scene = buildScene();
            state.ResumeTiming();
        }
        step(scene->system<PhysicsWorld>());
        ++steps;
    }
    state.counters["bodies"] = scene->system<PhysicsWorld>().bodyCount();
    state.counters["joints"] = scene->system<PhysicsWorld>().jointCount();
    state.counters["steps_in_build"] = steps % kStepsPerBuild;
    return scene;
}

} // namespace benchworld
