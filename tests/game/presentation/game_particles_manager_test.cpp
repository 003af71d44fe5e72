/*
 * Runs the particle manager in a small scene, frame by frame at 60 frames a second, to check how
 * long effects live, where they appear and what a reset leaves behind. The effects come from one
 * drop template whose component counts its awakenings in a global, so drops that are long gone
 * still count, while the manager's list shows those still alive. Most tests start effects by
 * calling the manager; in the last one the dust comes from boxes that strike the ground through
 * physics.
 */
#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "game/game_components.h"
#include "game/presentation/game_particles_manager.h"
#include "game/ragdoll/ground_detector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A global, since a component built from a template has no link to the fixture. It outlives each
// test, so SetUp puts it back to zero.
int dropsMade = 0;

struct CountsDrops : engine::Component {
    void awake() override { ++dropsMade; }
};

struct ParticlesFixture : ::testing::Test {
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    game::GameParticlesManager* manager = nullptr;
    std::shared_ptr<engine::Template> drop;

    void SetUp() override {
        engine::Time::reset();
        game::registerGameComponents();
        // Registered ahead of the parse below, whose JSON names this type.
        engine::ComponentRegistry::add("CountsDrops",
                                       [](engine::SceneObject& o, const engine::FieldReader&,
                                          engine::BuildContext&) { o.addComponent<CountsDrops>(); });
        drop = engine::Template::parse(nlohmann::json::parse(R"({"name": "Drop", "components": [
            {"type": "CountsDrops"}, {"type": "ParticleSystem", "burst": 3, "lifetime": 5}]})"),
                                       "test");
        dropsMade = 0;
        manager = &scenes.current().createObject("Effects").addComponent<game::GameParticlesManager>();
        manager->dustParticlePrefab = drop;
    }
    // GoogleTest calls TearDown even when SetUp has failed, so manager may still be null. The
    // extra frame runs while the scene and the loop still exist.
    void TearDown() override {
        if (manager) manager->object().destroy();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.runFrame(1.0 / 60.0);
    }
    // A body part with three child nodes; the stream comes from the third.
    engine::SceneObject& part(glm::vec3 at) {
        auto& p = scenes.current().createObject("LeftArm");
        p.transform().setPosition(at);
        for (const char* name : {"a", "b", "c"}) p.createChild(name);
        // With the part at y = 5 this node is at y = 4, where the first drop is expected.
        p.transform().child(2).setLocalPosition({0.0f, -1.0f, 0.0f});
        return p;
    }
};

TEST_F(ParticlesFixture, EffectsLiveTheirGameTimeEvenWhenTheirParticlesLiveLonger) {
    manager->showDustParticle({1.0f, 2.0f, 0.0f});
    ASSERT_EQ(manager->instantiatedPaticles.size(), 1u);
    // A reference of its own, which turns false once the object is destroyed and does not depend
    // on the manager's list.
    engine::Ref<engine::SceneObject> puff = manager->instantiatedPaticles.front();
    EXPECT_EQ(puff->transform().position(), glm::vec3(1.0f, 2.0f, 0.0f));
    frames(114); // 1.9 s
    EXPECT_TRUE(puff);
    // 126 frames in all are 2.1 s, so the effect ends between 1.9 and 2.1 s, well short of the 5 s
    // its particles would live.
    frames(12);
    EXPECT_FALSE(puff);
    EXPECT_TRUE(manager->instantiatedPaticles.empty());
    // Without a template nothing is shown.
    manager->gearParticlePrefab = nullptr;
    manager->showGearParticle({});
    EXPECT_TRUE(manager->instantiatedPaticles.empty());
}

TEST_F(ParticlesFixture, TearStreamsFollowTheirPartsSideBySideAndStopAtReset) {
    engine::SceneObject& arm = part({0.0f, 5.0f, 0.0f});
    engine::SceneObject& leg = part({10.0f, 5.0f, 0.0f});
    manager->showTearParticle(drop, arm);
    manager->showTearParticle(drop, leg);
    frames(1);
    ASSERT_EQ(manager->instantiatedPaticles.size(), 2u);
    EXPECT_NEAR(manager->instantiatedPaticles[0]->transform().position().y, 4.0f, 1e-4f);
    // The arm moves; the next drops come from where it is now.
    arm.transform().setPosition({-20.0f, 5.0f, 0.0f});
    frames(30);
    // The leg's stream was started second, so the newest drop is the leg's, still at x = 10.
    EXPECT_NEAR(manager->instantiatedPaticles.back()->transform().position().x, 10.0f, 1e-4f);
    // The arm's first drop was made at x = 0, so the list is searched for one made near -20 after
    // the move.
    bool sawMovedArm = false;
    for (auto& e : manager->instantiatedPaticles)
        sawMovedArm = sawMovedArm || e->transform().position().x < -19.0f;
    EXPECT_TRUE(sawMovedArm);

    const int before = dropsMade;
    // Each stream drops once at the start and then about every three frames: some 11 drops each
    // after 31 frames, 22 together.
    EXPECT_GT(before, 20);
    manager->ResetParticles();
    EXPECT_TRUE(manager->instantiatedPaticles.empty());
    // Four seconds are longer than a full stream takes, so one that survived the reset would have
    // made more drops by now.
    frames(240);
    EXPECT_EQ(dropsMade, before) << "a stream went on after the reset";
    EXPECT_TRUE(manager->instantiatedPaticles.empty());
    EXPECT_EQ(manager->runningSequences(), 0);
}

TEST_F(ParticlesFixture, AFullStreamShowsSeventySixDropsOfOneSecondEach) {
    engine::SceneObject& arm = part({0.0f, 0.0f, 0.0f});
    manager->showTearParticle(drop, arm);
    // Waits end on frame boundaries, so at 60 frames a second each 0.04 s wait takes three frames.
    frames(6 * 60);
    // From the first drop to the last there are 75 waits, 75 × 3 = 225 frames or 3.75 s. The last
    // drop lives 1 s more, so everything is over within the 6 s.
    EXPECT_EQ(dropsMade, 76);
    EXPECT_TRUE(manager->instantiatedPaticles.empty());
    EXPECT_EQ(manager->runningSequences(), 0);
}

TEST_F(ParticlesFixture, ResetSkipsEffectsThatWereAlreadyDestroyed) {
    manager->showDustParticle({});
    manager->showDustParticle({});
    manager->instantiatedPaticles.front()->destroy();
    frames(1);
    manager->ResetParticles();
    frames(1);
    EXPECT_TRUE(manager->instantiatedPaticles.empty());
    // The scene is searched too, since an empty list alone would not show that the second puff was
    // destroyed.
    EXPECT_EQ(scenes.current().findObjectsOfType<engine::ParticleSystem>(true).size(), 0u);
}

// Two boxes land at once on a ground that came into the scene this very frame: each landing throws
// its own puff, where it touched, in the step it happened.
TEST_F(ParticlesFixture, EveryHardLandingThrowsDustAtItsContactEvenOnANewGround) {
    frames(5); // the manager has settled into its frames before the ground appears
    auto& floor = scenes.current().createObject("Floor");
    floor.transform().setPosition({0.0f, -5.0f, 0.0f}); // its top is at 0
    floor.addComponent<engine::BoxCollider>().setSize({100.0f, 10.0f, 4.0f});
    floor.addComponent<game::Ground>();
    for (float x : {-10.0f, 10.0f}) {
        auto& box = scenes.current().createObject("Box");
        box.transform().setPosition({x, 0.8f, 0.0f});
        box.addComponent<engine::BoxCollider>().setSize({1.0f, 1.0f, 1.0f});
        // The underside starts 0.3 above the ground, and at 90 units a second the box covers 1.5
        // units in a frame, so one step is enough to land.
        box.addComponent<engine::RigidBody>().setVelocity({0.0f, -90.0f, 0.0f});
    }
    frames(2); // the boxes join the world, then land in the next step
    ASSERT_EQ(manager->instantiatedPaticles.size(), 2u) << "one puff for each landing";
    std::vector<float> xs;
    for (auto& e : manager->instantiatedPaticles) {
        const glm::vec3 at = e->transform().position();
        EXPECT_NEAR(at.y, 0.0f, 1.0f) << "on the ground's top, where the box touched";
        xs.push_back(at.x);
    }
    // Sorted so that the check does not depend on which landing was reported first.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], -10.0f, 1.0f);
    EXPECT_NEAR(xs[1], 10.0f, 1.0f);
}

} // namespace
