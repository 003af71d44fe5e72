/*
 * Runs the doll with a particle manager in the same scene and checks where blood appears, who
 * keeps it and when it ends. A hit puts one effect in the manager's list, while a torn part starts
 * a sequence in the manager that goes on adding effects until the reset. Another test needs no
 * running doll: it instantiates the level and doll content and compares drawing orders. The last
 * one switches gore off and expects the same hit and tear events with no effects.
 */
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/shape_sprite.h"
#include "engine/store/settings.h"
#include "game/common/game_settings.h"
#include "game/presentation/game_particles_manager.h"
#include "ragdoll_fixture.h"

#include <algorithm>
#include <climits>
#include <filesystem>

using namespace game;

namespace {

// The doll of the ragdoll tests with the round's particle manager beside it.
struct DollEffects : ragdolltest::DollFixture {
    GameParticlesManager* manager = nullptr;

    void SetUp() override {
        DollFixture::SetUp();
        manager = &scene().createObject("Effects").addComponent<GameParticlesManager>();
        frames(1);
    }
    // Searches the scene and not the manager's list, so an effect that was dropped from the list
    // but never destroyed would still be counted.
    std::size_t effectsOnScreen() { return scene().findObjectsOfType<engine::ParticleSystem>(true).size(); }
};

TEST_F(DollEffects, HitBloodIsTheManagersAtTheHitAndGoesAtTheReset) {
    launch();
    ASSERT_TRUE(doll()->bloodPrefab);
    // One above minDamage is the smallest whole number that counts as a hit; minDamage itself does
    // nothing. The point passed here is where the effect must appear.
    part("LeftKnee").Damage(doll()->minDamage + 1, {3.0f, 1.0f, 0.0f});
    ASSERT_EQ(manager->instantiatedPaticles.size(), 1u);
    engine::SceneObject& blood = *manager->instantiatedPaticles.front();
    EXPECT_EQ(blood.name(), doll()->bloodPrefab->name()) << "the doll's own blood";
    EXPECT_EQ(blood.parentObject(), nullptr) << "it stays where the hit was, whatever the doll does";
    EXPECT_EQ(blood.transform().position(), glm::vec3(3.0f, 1.0f, 0.0f));

    manager->ResetParticles();
    // A destroyed object may stay in the scene until the frame ends, so one frame passes before
    // the scene is searched.
    frames(1);
    EXPECT_TRUE(manager->instantiatedPaticles.empty());
    EXPECT_EQ(effectsOnScreen(), 0u) << "no blood is left on screen after the reset";
}

TEST_F(DollEffects, ATearStreamsFromThePartItHungFromThroughTheManagerUntilTheReset) {
    addFloor();
    frames(1);
    launch();
    DollPart& hand = part("RightHand");
    ASSERT_TRUE(doll()->bloodTearPrefab);
    hand.partHingeJoint->setBreakForce(0.001f);
    // The loop stops as soon as the hinge reference turns empty. The cap of 30 frames lets a hinge
    // that holds fail at the assertion below instead of looping for ever.
    for (int i = 0; i < 30 && hand.partHingeJoint; ++i) frames(1);
    ASSERT_FALSE(hand.partHingeJoint);
    frames(1); // the tear is noticed
    ASSERT_EQ(doll()->listTearedPart, std::vector<std::string>{"RightHand"});
    EXPECT_GE(manager->runningSequences(), 1) << "the stream runs in the manager";
    ASSERT_FALSE(manager->instantiatedPaticles.empty());
    // The spot is found by its index among the arm's children, so reordering them in the doll's
    // content would make this compare with another place.
    const engine::Transform& spot = part("RightArm").transform().child(2);
    engine::SceneObject& drop = *manager->instantiatedPaticles.back();
    EXPECT_EQ(drop.name(), doll()->bloodTearPrefab->name());
    EXPECT_EQ(drop.parentObject(), nullptr);
    // The drop has no parent and the arm keeps moving, so the two positions are compared within
    // half a unit and not for equality.
    EXPECT_LT(glm::length(drop.transform().position() - spot.position()), 0.5f)
        << "from the arm the hand hung from";

    const std::string tear = doll()->bloodTearPrefab->name();
    // Counts by name because the falling doll can add hit blood to the same list. Empty references
    // are skipped before the name is read.
    auto drops = [&] {
        return std::count_if(
            manager->instantiatedPaticles.begin(), manager->instantiatedPaticles.end(),
            [&](const engine::Ref<engine::SceneObject>& e) { return e && e->name() == tear; });
    };
    frames(30);
    EXPECT_GT(drops(), 5) << "a pulse every 0.04 s";
    manager->ResetParticles();
    // The sequence count must be zero straight after the reset, with no frame in between. The 60
    // frames that follow give a stream that still ran the time to show itself.
    EXPECT_EQ(manager->runningSequences(), 0);
    frames(60); // the doll goes on falling and may bleed anew, but the stream is over
    EXPECT_EQ(drops(), 0) << "the stream stopped at the reset";
}

// Blood that falls past the top of the ground sinks out of sight instead of running down its face.
TEST(DollEffectContent, EveryDollBleedsBehindEveryGround) {
    engine::Scene scene;
    // This test does not use the doll fixture, so it registers the components itself before it
    // instantiates any template.
    game::registerGameComponents();
    const auto root = engine::Resources::root();
    auto files = [&](const char* folder) {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(root / folder))
            if (e.path().extension() == ".json")
                found.push_back(std::string(folder) + "/" + e.path().stem().string());
        // A directory iterator gives no fixed order, so sorting keeps the run and its failure
        // messages the same everywhere.
        std::sort(found.begin(), found.end());
        return found;
    };
    // Ends up as the lowest order of any ground sprite in the levels. With grounds at 3 and 5, an
    // effect would have to be below 3. If no sprite is found it stays at INT_MAX, and the
    // assertion after the loop stops the test before the comparisons could pass for nothing.
    int groundOrder = INT_MAX;
    for (const std::string& level : files("levels")) {
        engine::SceneObject& l = engine::instantiate(*engine::Resources::loadTemplate(level), scene);
        for (Ground* g : l.getComponentsInChildren<Ground>())
            if (auto* s = g->object().getComponent<engine::ShapeSprite>())
                groundOrder = std::min(groundOrder, s->sortingOrder);
        l.destroy();
    }
    ASSERT_LT(groundOrder, INT_MAX) << "the levels have ground sprites";
    const auto dolls = files("dolls");
    // Guards against an empty or misplaced folder, with which the loop below would pass without
    // checking a doll.
    ASSERT_GE(dolls.size(), 4u);
    for (const std::string& file : dolls) {
        engine::SceneObject& d = engine::instantiate(*engine::Resources::loadTemplate(file), scene);
        const Doll* doll = d.getComponent<Doll>();
        ASSERT_NE(doll, nullptr) << file;
        for (const auto& effect : {doll->bloodPrefab, doll->bloodTearPrefab}) {
            ASSERT_TRUE(effect) << file;
            engine::SceneObject& e = engine::instantiate(*effect, scene);
            for (auto* p : e.getComponentsInChildren<engine::ParticleSystem>())
                EXPECT_LT(p->sortingOrder, groundOrder) << file << ": " << effect->name();
            e.destroy();
        }
        d.destroy();
    }
    // Nothing here steps frames, so the frame is ended by hand, after the destroy calls.
    scene.endFrame();
}

} // namespace

TEST_F(DollEffects, WithGoreOffHitsAndTearsScoreAsBeforeButShowNoBlood) {
    // Comes before the toggle is set, so that switching gore off is written to memory and not to
    // saved settings.
    engine::Settings::useInMemory();
    game::GameSettings::set(game::GameSettings::Toggle::Gore, false);
    addFloor();
    frames(1);
    launch();
    int hits = 0, tears = 0;
    DollPart& knee = part("LeftKnee");
    DollPart& hand = part("RightHand");
    auto hit = knee.OnHit.subscribe([&](int, DollPart&) { ++hits; });
    auto tear = hand.OnTear.subscribe([&](DollPart&) { ++tears; });
    knee.Damage(doll()->minDamage + 1, {3.0f, 1.0f, 0.0f});
    hand.partHingeJoint->setBreakForce(0.001f);
    for (int i = 0; i < 30 && hand.partHingeJoint; ++i) frames(1);
    // A tear is raised in the frame after the hinge is gone, so one more frame must pass before
    // tears is read.
    frames(1);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(tears, 1);
    EXPECT_EQ(doll()->listTearedPart, std::vector<std::string>{"RightHand"});
    EXPECT_TRUE(manager->instantiatedPaticles.empty()) << "no blood burst and no stream";
    EXPECT_EQ(manager->runningSequences(), 0);
    engine::Settings::useInMemory();
}
