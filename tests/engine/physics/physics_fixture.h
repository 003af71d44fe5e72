/*
 * Gives the physics tests a scene, shortcuts for building ground and boxes, and a component that
 * logs callbacks. A test adds a Recorder to the objects it watches, calls step to run the
 * simulation, and then searches the log with countOf and indexOf. Entries are matched as whole
 * strings, so object names in a test need to be distinct.
 */
#pragma once

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

// Writes every notification it gets into a shared log as "<object>:<kind>:<other object>".
class Recorder : public engine::Component {
public:
    // The log is borrowed and written without a null check, so it must be valid and outlive every
    // callback.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void onCollisionEnter(const engine::Collision& c) override {
        add("enter", c.gameObject().name());
        // Kept as a copy so that a test can inspect it after the step; a later enter overwrites
        // it.
        lastEnter = c;
    }
    void onCollisionStay(const engine::Collision& c) override { add("stay", c.gameObject().name()); }
    void onCollisionExit(const engine::Collision& c) override { add("exit", c.gameObject().name()); }
    void onTriggerEnter(engine::Collider& other) override { add("trigger-enter", other.object().name()); }
    void onTriggerExit(engine::Collider& other) override { add("trigger-exit", other.object().name()); }
    void onJointBreak(float force) override {
        // The force is cut to a whole number for the log, so 60.9 is written as 60. The exact
        // value stays in breakForce.
        add("break", std::to_string(static_cast<int>(force)));
        breakForce = force;
    }
    engine::Collision lastEnter;
    float breakForce = 0.0f;

private:
    void add(const char* kind, const std::string& other) {
        log_->push_back(object().name() + ":" + kind + ":" + other);
    }
    std::vector<std::string>* log_;
};

class PhysicsTest : public ::testing::Test {
protected:
    // GoogleTest creates a new fixture for each test, so bodies, ignore pairs and layer rules
    // never leak into the next one.
    engine::Scene scene;

    engine::PhysicsWorld& world() { return scene.system<engine::PhysicsWorld>(); }

    // The default of 1/60 makes step(60) one simulated second. It does not call endFrame, which
    // tests that destroy objects do themselves.
    void step(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) scene.fixedStep(dt);
    }

    // A static slab whose top is at y = 0.
    engine::SceneObject& ground(int layer = 0) {
        auto& g = scene.createObject("Ground");
        g.setLayer(layer);
        g.transform().setPosition({0.0f, -1.0f, 0.0f});
        g.addComponent<engine::BoxCollider>().setSize({400.0f, 2.0f, 4.0f});
        return g;
    }

    engine::SceneObject& box(const std::string& name, glm::vec3 at, float mass = 1.0f,
                             glm::vec3 size = glm::vec3(1.0f), bool plane = true) {
        auto& o = scene.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<engine::BoxCollider>().setSize(size);
        auto& b = o.addComponent<engine::RigidBody>();
        b.setMass(mass);
        if (plane) b.freezeToPlane();
        return o;
    }

    // The object must have a RigidBody, as the result is dereferenced unchecked.
    static engine::RigidBody& body(engine::SceneObject& o) { return *o.getComponent<engine::RigidBody>(); }
};

inline int indexOf(const std::vector<std::string>& log, const std::string& entry) {
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i] == entry) return static_cast<int>(i);
    // A missing entry sorts before every real index, so check that an entry exists before
    // comparing positions.
    return -1;
}

inline int countOf(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    for (const auto& e : log) n += e == entry ? 1 : 0;
    return n;
}

} // namespace physics_test
