#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/ragdoll/dont_go_through_things.h"

#include <gtest/gtest.h>

namespace {

// A ball shot down at a thin floor; with the guard it must end above the floor.
float finalHeight(float speed, bool guarded) {
    engine::Scene scene;
    auto& floor = scene.createObject("Floor");
    floor.setLayer(8);
    floor.addComponent<engine::BoxCollider>().setSize({50.0f, 0.1f, 4.0f});
    auto& ball = scene.createObject("Ball");
    ball.transform().setPosition({0.0f, 3.0f, 0.0f});
    ball.addComponent<engine::SphereCollider>().setRadius(0.3f);
    auto& body = ball.addComponent<engine::RigidBody>();
    body.freezeToPlane();
    body.setUseGravity(false);
    if (guarded) ball.addComponent<game::DontGoThroughThings>().layerMask = engine::layerBit(8);
    body.setVelocity({0.0f, -speed, 0.0f});
    for (int i = 0; i < 20; ++i) scene.fixedStep(1.0f / 60.0f);
    return body.position().y;
}

TEST(DontGoThroughThings, PutsAFastBodyBackInFrontOfTheFloorAndLeavesASlowOneAlone) {
    EXPECT_LT(finalHeight(400.0f, false), -1.0f) << "the fixture must show the tunnelling";
    EXPECT_GT(finalHeight(400.0f, true), 0.0f);
    // 0.25 per step is below the ball's smallest half-size: the solver alone stops it on the floor.
    EXPECT_NEAR(finalHeight(15.0f, true), finalHeight(15.0f, false), 1e-4f);
}

} // namespace
