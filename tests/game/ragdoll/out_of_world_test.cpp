#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/physics/physics_world.h"
#include "engine/time/time.h"
#include "game/round/level.h"
#include "ragdoll_fixture.h"

#include <algorithm>
#include <string>

using namespace game;
using ragdolltest::DollFixture;

namespace {

struct DropResult {
    long long airWhenLost = -1; // the air score when the doll was given up, -1 if never
    long long air = 0;
    bool ended = false;
    double secondsToEnd = 0.0;
};

// Launches the doll without a push above a floor at `floorPosition` and plays up to 20 seconds.
DropResult drop(DollFixture& f, glm::vec3 floorPosition) {
    f.addFloor();
    f.floor->transform().setPosition(floorPosition);
    f.frames(1);
    f.doll()->pushStart->transform().setPosition({500.0f, 500.0f, 0.0f}); // no push: a plain fall
    f.frames(1);
    const double start = engine::Time::time();
    f.launch(1.0f);
    DropResult r;
    while (engine::Time::time() - start < 20.0 && f.gc->State() == GAMESTATE::SIMULATING) {
        f.frames(1);
        if (r.airWhenLost < 0 && f.doll()->lostOutOfWorld()) r.airWhenLost = f.gc->score->airScore;
    }
    r.air = f.gc->score->airScore;
    r.ended = f.gc->State() == GAMESTATE::POSTGAME;
    r.secondsToEnd = engine::Time::time() - start;
    return r;
}

TEST_F(DollFixture, ADollFallingBesideTheOnlyGroundStopsEarningAndTheRoundEndsByTheCountdown) {
    // The floor lies far to the side: below the doll there is nothing at all.
    const DropResult r = drop(*this, {2000.0f, -4.02f, 0.0f});
    EXPECT_LE(r.air, 1000) << "the 25 units down to where it is given up take little more than a second";
    EXPECT_TRUE(r.ended);
    EXPECT_LT(r.secondsToEnd, 10.0) << "the countdown ends the round long before the time limit";
    EXPECT_GE(r.airWhenLost, 0) << "the doll was never given up";
    EXPECT_EQ(r.air, r.airWhenLost) << "no air points once out of the world";
    EXPECT_GT(doll()->hipSpeed(), Doll::kRestSpeed) << "it still falls: the rest check alone never ends it";
}

TEST_F(DollFixture, ADeepFallOntoTheLowestGroundStillPaysAllTheWayDown) {
    // 150 units of fall onto a floor: far below where the doll started, never below the world.
    const DropResult r = drop(*this, {0.0f, -154.0f, 0.0f});
    EXPECT_LT(r.airWhenLost, 0) << "a doll above the lowest ground is never given up";
    EXPECT_GE(r.air, 100 + 200 + 300 + 400 + 500 + 600) << "over three seconds in the air";
    EXPECT_TRUE(r.ended) << "it lands and comes to rest";
}

// Every level is closed: its outermost ground pieces stand well above both start points, and
// between them every column has ground under it. A level open at one end lets a doll that rolls
// back off the start fall for the rest of the round.
class LevelContent : public ::testing::TestWithParam<int> {};

TEST_P(LevelContent, IsWalledAtBothEndsWithGroundUnderEveryColumn) {
    engine::Scene scene;
    game::registerGameComponents();
    auto tmpl = engine::Resources::loadTemplate("levels/level" + std::to_string(GetParam()));
    ASSERT_TRUE(tmpl);
    engine::SceneObject& root = engine::instantiate(*tmpl, scene);
    scene.fixedStep(1.0f / 60.0f);
    auto* level = root.getComponent<Level>();
    ASSERT_TRUE(level);
    float left = 1e9f, right = -1e9f;
    for (const Ground* g : scene.findObjectsOfType<Ground>())
        for (const engine::Collider* c : g->object().getComponents<engine::Collider>()) {
            left = std::min(left, c->bounds().min().x);
            right = std::max(right, c->bounds().max().x);
        }
    ASSERT_LT(left, right) << "the level has no ground";
    auto& world = scene.system<engine::PhysicsWorld>();
    auto groundTop = [&](float x) -> float {
        auto hit = world.raycast({x, 500.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 2000.0f, engine::layerBit(8), false);
        return hit ? hit->point.y : -1e9f;
    };
    const float start = std::max(level->noVehicleSpawnPosition().y, level->vehicleSpawnPosition().y);
    EXPECT_GT(groundTop(left + 0.25f), start + 10.0f) << "no wall at the left end, x = " << left;
    EXPECT_GT(groundTop(right - 0.25f), start + 10.0f) << "no wall at the right end, x = " << right;
    for (float x = left + 0.25f; x < right; x += 0.5f)
        ASSERT_GT(groundTop(x), -1e8f) << "no ground under x = " << x;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelContent, ::testing::Range(0, 19));

} // namespace
