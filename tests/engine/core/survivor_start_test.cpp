#include "engine/core/scene_manager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Ticks : Component {
    int starts = 0, updates = 0;
    void start() override { ++starts; }
    void update() override { ++updates; }
};
} // namespace

// The run's systems are built and the first scene is loaded before any frame runs: a survivor that
// never got its start in the old scene must still start, and then update, in the new one.
TEST(SceneManagerTest, ASurvivorBuiltJustBeforeALoadStartsAndUpdatesInTheNewScene) {
    SceneManager scenes;
    auto& keeper = scenes.current().createObject("Systems");
    keeper.dontDestroyOnLoad();
    auto& ticks = keeper.addComponent<Ticks>();
    scenes.replace(std::make_unique<Scene>("next"));
    scenes.current().update();
    scenes.current().update();
    EXPECT_EQ(ticks.starts, 1);
    EXPECT_EQ(ticks.updates, 2);
}
