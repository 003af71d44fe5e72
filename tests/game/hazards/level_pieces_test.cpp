/*
 * Drops balls onto trampoline beds and loads a pinned plank until it falls, judging both by the
 * speed and position of the bodies. The pieces come from JSON text through one helper, which sets
 * them at a given world pose or hangs them under an existing object. Physics moves on only inside
 * frames(), so a velocity or impulse has to be set before the frames that are to show its effect.
 */
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "game/hazards/respawn_spot.h"
#include "game/hazards/trampoline.h"
#include "game/round/level.h"
#include "game/round/round_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace game;
using roundtest::parse;

namespace {

struct LevelPieceFixture : roundtest::RoundFixture {
    // Once `parent` is given, `at` and `degrees` have no effect. Without one, a positive angle
    // tilts the piece anticlockwise about z.
    engine::SceneObject& build(const std::string& json, glm::vec3 at, float degrees = 0.0f,
                               engine::SceneObject* parent = nullptr) {
        auto tmpl = parse(json.c_str());
        glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
        // Under a parent the template places itself: its spot builds on creation.
        if (parent) return engine::instantiate(*tmpl, scenes.current(), parent);
        return engine::instantiate(*tmpl, scenes.current(), at, turn);
    }
};

// A bed with a low ceiling so the cap shows, far from the fixture's level.
constexpr const char* kBed = R"({"name": "Bed", "components": [
    {"type": "Trampoline", "bounce": 0.9, "boost": 4, "maxSpeed": 20, "restSpeed": 3},
    {"type": "BoxCollider", "size": [12, 1, 4]}]})";
constexpr const char* kBall = R"({"name": "Ball", "components": [{"type": "RigidBody", "mass": 2},
    {"type": "SphereCollider", "radius": 0.5}]})";

// Landing at 10 gives 0.9 * 10 + 4 = 13. Landing at 60 would give 58, which maxSpeed cuts to 20.
// On the 30 degree bed only 10 * cos 30 = 8.66 counts as landing speed, so 0.9 * 8.66 + 4 is about
// 11.8. A landing at 1 is below restSpeed 3.
TEST_F(LevelPieceFixture, ATrampolineThrowsBackAlongItsUpAxisWithinItsLimits) {
    struct Case {
        float tilt, dropSpeed;
        float outMin, outMax; // speed along the bed's up axis just after the bounce
        const char* what;
    } cases[] = {
        {0.0f, 10.0f, 12.0f, 14.0f, "0.9 of the landing plus the boost"},
        {0.0f, 60.0f, 19.0f, 20.01f, "capped"},
        {30.0f, 10.0f, 10.8f, 12.8f, "a tilted bed throws along its own up axis"},
        {0.0f, 1.0f, -1.0f, 1.0f, "too slow to throw: left to come to rest"},
    };
    float x = 500.0f;
    for (const Case& c : cases) {
        // Earlier beds and balls stay in the scene, so each case moves 100 further along, well
        // clear of a bed 12 wide.
        x += 100.0f;
        auto& bed = build(kBed, {x, 0.0f, 0.0f}, c.tilt);
        const glm::vec3 up = bed.transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
        // Half the bed (0.5) plus the radius (0.5) is contact; the extra 0.05 lets the ball land
        // almost at once, before gravity changes its set speed much.
        auto& ball = build(kBall, glm::vec3(x, 0.0f, 0.0f) + up * 1.05f);
        auto* body = ball.getComponent<engine::RigidBody>();
        body->setVelocity({0.0f, -c.dropSpeed, 0.0f});
        float best = -1000.0f;
        glm::vec3 atBest{0.0f};
        // The frame of the bounce isn't known beforehand and gravity slows the ball afterwards, so
        // the highest speed seen stands for the throw.
        for (int i = 0; i < 20; ++i) {
            frames(1);
            const float along = glm::dot(body->velocity(), up);
            if (along > best) {
                best = along;
                atBest = body->velocity();
            }
        }
        EXPECT_GE(best, c.outMin) << c.what;
        EXPECT_LE(best, c.outMax) << c.what;
        if (c.tilt > 0.0f) {
            EXPECT_LT(atBest.x, -4.0f) << "thrown up the tilt, to the left";
        }
    }
}

TEST_F(LevelPieceFixture, ARespawnSpotBringsABrokenPieceBackForTheNextRound) {
    auto& spot = *build(R"({"name": "Spot", "position": [300, 20],
        "components": [{"type": "RespawnSpot", "prefab": "hazards/bridge_plank"}]})",
                        {}, 0.0f, &gc->currentLevel->object())
                      .getComponent<RespawnSpot>();
    ASSERT_TRUE(spot.current());
    engine::SceneObject* first = spot.current();
    auto* plank = first->getComponent<engine::RigidBody>();
    ASSERT_NE(plank, nullptr);
    const glm::vec3 home = spot.transform().position();
    frames(30);
    EXPECT_NEAR(glm::length(first->transform().position() - spot.transform().position()), 0.0f, 0.05f)
        << "its pin holds it while nothing loads it";

    plank->addForce({0.0f, -400.0f, 0.0f}, engine::ForceMode::Impulse);
    frames(40);
    ASSERT_TRUE(spot.current());
    EXPECT_LT(spot.current()->transform().position().y, home.y - 2.0f) << "the pin tore and the plank fell";

    gc->startNewGame();
    frames(30);
    ASSERT_TRUE(spot.current());
    EXPECT_NEAR(glm::length(spot.current()->transform().position() - home), 0.0f, 0.05f)
        << "a fresh, pinned plank in its place";
    // Counting by name over the whole scene finds a leftover plank that the spot itself no longer
    // refers to.
    int planks = 0;
    for (auto* b : scenes.current().findObjectsOfType<engine::RigidBody>())
        if (b->object().name() == "BridgePlank") ++planks;
    EXPECT_EQ(planks, 1) << "the fallen one is gone";
}

} // namespace
