/*
 * Checks the rule that one component of a type is registered at a time. A component claims the
 * place when it wakes and gives it up when destroyed; a later claimant loses, and its whole object
 * goes at the end of the frame. The registration is shared between the tests, and each counts on
 * finding it empty when it starts.
 */
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/common/single_instance.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// The smallest user of the rule: claim in awake, release in onDestroy. The flag keeps the result
// of the claim, so a test can tell winner from loser.
struct Manager : Component, game::SingleInstance<Manager> {
    bool claimed = false;
    void awake() override { claimed = claimInstance(); }
    void onDestroy() override { releaseInstance(); }
};

// Looks at root objects only; children with the same name are not counted.
int countNamed(const Scene& scene, const std::string& name) {
    int n = 0;
    for (const auto& root : scene.roots()) n += root->name() == name;
    return n;
}

} // namespace

TEST(SingleInstanceTest, FirstOneWinsAndTheLoserDestroysItsOwnObject) {
    SceneManager scenes;
    scenes.replace(std::make_unique<Scene>("gameplay"));
    Scene& scene = scenes.current();
    auto& first = scene.createObject("First").addComponent<Manager>();
    // On an active object the component wakes inside addComponent, so the claim is already settled
    // on the next line.
    auto& second = scene.createObject("Second").addComponent<Manager>();
    EXPECT_TRUE(first.claimed);
    EXPECT_FALSE(second.claimed);
    EXPECT_EQ(Manager::instance.get(), &first);
    scene.endFrame();
    EXPECT_EQ(countNamed(scene, "Second"), 0) << "the second copy's object is gone";
    EXPECT_EQ(countNamed(scene, "First"), 1);
    // The loser also calls releaseInstance as it goes, so a release from a component that is not
    // the registered one must change nothing.
    EXPECT_EQ(Manager::instance.get(), &first) << "the loser's destruction left the winner registered";
}

TEST(SingleInstanceTest, ClearedWhenItsObjectIsDestroyedSoTheNextSceneStartsClean) {
    SceneManager scenes;
    scenes.replace(std::make_unique<Scene>("menu"));
    scenes.current().createObject("Manager").addComponent<Manager>();
    ASSERT_TRUE(Manager::instance);

    // A scene load destroys the old one; the copy in the new scene then wins.
    scenes.replace(std::make_unique<Scene>("gameplay"));
    // The old scene is gone by the time replace returns, so the next copy does not lose to a dead
    // one.
    EXPECT_FALSE(Manager::instance);
    auto& next = scenes.current().createObject("Manager").addComponent<Manager>();
    EXPECT_TRUE(next.claimed);
    EXPECT_EQ(Manager::instance.get(), &next);

    next.object().destroy();
    scenes.current().endFrame();
    EXPECT_FALSE(Manager::instance);
}

TEST(SingleInstanceTest, LookupFindsAndRegistersOneNotYetAwake) {
    SceneManager scenes;
    scenes.replace(std::make_unique<Scene>("menu"));
    EXPECT_EQ(Manager::lookup(), nullptr) << "nothing registered and nothing in the scene";

    // An inactive object's component has not woken, so it has not registered itself.
    SceneObject& sleeping = scenes.current().createObject("Sleeping");
    sleeping.setActive(false);
    auto& manager = sleeping.addComponent<Manager>();
    EXPECT_FALSE(manager.claimed);
    EXPECT_FALSE(Manager::instance);
    // With nothing registered, lookup searches the scene and must find components on inactive
    // objects too.
    EXPECT_EQ(Manager::lookup(), &manager);
    EXPECT_EQ(Manager::instance.get(), &manager) << "the one found is registered";

    // Waking later, it finds itself already registered and keeps its object.
    sleeping.setActive(true);
    // A claim by the component already registered has to succeed; treated as a loss, it would
    // destroy its own object at endFrame.
    EXPECT_TRUE(manager.claimed);
    scenes.current().endFrame();
    EXPECT_EQ(countNamed(scenes.current(), "Sleeping"), 1);
}
