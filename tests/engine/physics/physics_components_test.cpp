/*
 * Builds objects from JSON templates and checks the components that come out, then feeds in faulty
 * templates and checks the errors. Text goes through parse into a Template, and instantiate turns
 * that into live objects in the fixture's scene. The first test also steps the world, to show that
 * joints read from content really hold. The second expects a ContentError that names the source
 * and the place of the fault.
 */
#include "physics_fixture.h"

#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/physics/physics_components.h"

using namespace engine;
using namespace physics_test;

namespace {
// Registration runs on every call, so it has to tolerate being repeated within one process. The
// name given here is the one the error messages must quote.
std::shared_ptr<Template> parse(const char* text) {
    registerPhysicsComponents();
    return Template::parse(nlohmann::json::parse(text), "test.json");
}
} // namespace

TEST_F(PhysicsTest, TemplatesBuildBodiesCollidersAndJointsWithShortDefaults) {
    auto tmpl = parse(R"({
        "name": "Arm", "position": [0, 10],
        "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 2]}],
        "children": [{
            "name": "Hand", "position": [0, -2],
            "components": [
                {"type": "RigidBody", "mass": 2, "angularDrag": 0},
                {"type": "CapsuleCollider", "radius": 0.25, "height": 1.5, "direction": "y"},
                {"type": "HingeJoint", "connectedBody": "", "anchor": [0, 1],
                 "limits": {"min": -45, "max": 45}, "spring": {"spring": 10, "targetPosition": 20},
                 "breakForce": 500},
                {"type": "FixedJoint", "connectedBody": "", "breakTorque": 20, "enablePreprocessing": false}
            ]
        }, {
            "name": "Edge", "components": [{"type": "PolygonCollider", "points": [[0, 0], [1, 0], [0, 1]]},
                                           {"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]
        }]
    })");
    SceneObject& arm = instantiate(*tmpl, scene);
    SceneObject& hand = arm.transform().find("Hand")->object();
    auto* rb = hand.getComponent<RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    EXPECT_TRUE(rb->freezePosition().z); // the game plane by default
    EXPECT_TRUE(rb->freezeRotation().x && rb->freezeRotation().y && !rb->freezeRotation().z);
    EXPECT_TRUE(arm.getComponent<RigidBody>()->isKinematic());
    auto* hinge = hand.getComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->connectedBody(), arm.getComponent<RigidBody>());
    // The JSON has no separate switch for limits or spring: giving the block is enough to turn it
    // on.
    EXPECT_TRUE(hinge->useLimits());
    EXPECT_TRUE(hinge->useSpring());
    EXPECT_FLOAT_EQ(hinge->spring().targetPosition, 20.0f);
    EXPECT_FLOAT_EQ(hinge->breakForce(), 500.0f);
    // The hinge sets only breakForce, so its torque threshold stays infinite and torque alone
    // cannot break it.
    EXPECT_EQ(hinge->breakTorque(), Joint::kInfinity);
    EXPECT_FALSE(hand.getComponent<FixedJoint>()->enablePreprocessing());
    auto* capsule = hand.getComponent<CapsuleCollider>();
    // Axis letters become indices, with y as 1.
    EXPECT_EQ(capsule->direction(), 1);
    // Two numbers are enough for a size: the missing depth becomes 1.
    EXPECT_EQ(arm.getComponent<BoxCollider>()->size(), glm::vec3(1.0f, 2.0f, 1.0f));
    SceneObject& edge = arm.transform().find("Edge")->object();
    EXPECT_TRUE(edge.getComponent<SphereCollider>()->isTrigger());
    // The polygon on a child without a body belongs to the arm's body.
    EXPECT_EQ(edge.getComponent<PolygonCollider>()->attachedRigidbody(), arm.getComponent<RigidBody>());
    step(30);
    EXPECT_EQ(world().jointCount(), 2);
    // The hand starts at 10 - 2 = 8 and the arm is kinematic, so without working joints half a
    // second of gravity would carry it well below.
    EXPECT_NEAR(hand.transform().position().y, 8.0f, 0.1f); // held by its joints
}

TEST_F(PhysicsTest, BrokenPhysicsContentIsRejectedWithItsPath) {
    const char* bad[] = {
        R"({"name": "X", "components": [{"type": "RigidBody", "mas": 2}]})",
        R"({"name": "X", "components": [{"type": "RigidBody", "mass": -1}]})",
        R"({"name": "X", "components": [{"type": "BoxCollider", "size": [1]}]})",
        R"({"name": "X", "components": [{"type": "PolygonCollider", "points": [[0, 0], [1, 0]]}]})",
        R"({"name": "X", "components": [{"type": "CapsuleCollider", "direction": "w"}]})",
        R"({"name": "X", "components": [{"type": "HingeJoint", "limits": {"min": 10, "max": -10}}]})",
        R"({"name": "X", "components": [{"type": "HingeJoint", "connectedBody": "Nobody"}]})",
        R"({"name": "X", "children": [{"name": "Y"}],
            "components": [{"type": "FixedJoint", "connectedBody": "Y"}]})",
    };
    for (const char* text : bad) {
        // Parsing stays outside the try block: these templates must parse, and the fault must
        // surface when they are instantiated.
        auto tmpl = parse(text);
        try {
            instantiate(*tmpl, scene);
            // The checks sit in the catch block, so without this line a faulty template that is
            // accepted would pass unnoticed.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("test.json"), std::string::npos);
            // Each template puts its faulty component first in the root object's list, which is
            // why one path fits them all.
            EXPECT_NE(std::string(e.what()).find("/components/0"), std::string::npos) << e.what();
        }
    }
}
