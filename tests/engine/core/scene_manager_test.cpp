#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(SceneManagerTest, ReplacementCarriesSurvivorsAndDestroysTheRest) {
    SceneManager scenes;
    auto& keep = scenes.current().createObject("Keeper");
    keep.createChild("KeeperChild");
    keep.dontDestroyOnLoad();
    Ref<SceneObject> keepRef(keep);
    Ref<SceneObject> goneRef(scenes.current().createObject("Gone"));

    auto next = std::make_unique<Scene>("next");
    Scene* nextRaw = next.get();
    scenes.replace(std::move(next));

    EXPECT_EQ(&scenes.current(), nextRaw);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(&keepRef->scene(), nextRaw);
    EXPECT_NE(scenes.current().find("Keeper/KeeperChild"), nullptr);
}
